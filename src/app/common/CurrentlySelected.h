#pragma once

#include "ModelTypes.h"

#include <QList>
#include <QObject>

// What is selected in the class tree, for the whole program. The class tree writes it; every
// other part only reads it.
class CurrentlySelected : public QObject {
    Q_OBJECT
public:
    static CurrentlySelected& shared();
    // Tests install their own; nullptr returns to the program's.
    static void setShared(CurrentlySelected* selection);

    InstructorPtr instructor() const { return m_instructor; }
    void setInstructor(InstructorPtr instructor) { m_instructor = std::move(instructor); }
    GradePtr grade() const { return m_grade; }
    void setGrade(GradePtr grade) { m_grade = std::move(grade); }
    RosterPtr roster() const { return m_roster; }
    void setRoster(RosterPtr roster) { m_roster = std::move(roster); }
    PeClassPtr peClass() const { return m_peClass; }
    // Observers hear of the class only when it changes.
    void setPeClass(PeClassPtr peClass);
    QList<ModelObjectPtr> objects() const { return m_objects; }
    void setObjects(QList<ModelObjectPtr> objects) { m_objects = std::move(objects); }

    // Empties every field, for a database that was closed.
    void clear();

signals:
    void peClassChanged(PeClassPtr peClass);

private:
    InstructorPtr m_instructor;
    GradePtr m_grade;
    RosterPtr m_roster;
    PeClassPtr m_peClass;
    QList<ModelObjectPtr> m_objects;
};
