#pragma once

#include "ModelObject.h"

#include <QList>
#include <QString>

// A PE class of one grade; its roster entries join students to it.
class PeClass : public ModelObject {
    Q_OBJECT
public:
    // Stores a new class of the grade; nothing without an open database or a grade.
    static PeClassPtr initWithClassName(const QString& className, const GradePtr& grade, const QString& description,
                                        const DatabaseQueuePtr& database);

    QUuid peClassId() const { return identifier(); }
    QString peClassName() const { return m_name; }
    void setPeClassName(const QString& name);
    // The class's own description text (not its display text, which is its name).
    QString peClassDescription() const { return m_description; }
    void setDescription(const QString& description);
    GradePtr grade() const { return m_grade; }
    // Moves the class (with its roster entries) to another grade.
    void setGrade(const GradePtr& grade);
    bool isActive() const { return m_active; }

    // The roster entries, inactive ones included, in creation order.
    QList<RosterPtr> enumeratorOfRosters();
    int countOfRosters();
    // Makes the entry one of this class (moving it from another class when needed).
    void addRostersObject(const RosterPtr& roster);
    bool containsRoster(const RosterPtr& roster) const;

    // Deletes the class with its roster entries and their workouts, in one transaction.
    bool remove();

    QString description() const override { return m_name; }

signals:
    void peClassNameChanged(const QString& name);
    void descriptionChanged(const QString& description);
    void gradeChanged(const GradePtr& grade);
    // An entry joined or left the class (created, moved or removed by anyone).
    void rosterAdded(const RosterPtr& roster);
    void rosterRemoved(const RosterPtr& roster);

private:
    friend class Grade;
    friend class Roster;
    friend class ModelRemoval;
    PeClass(const DatabaseQueuePtr& queue, const QUuid& id, QString name, QString description, GradePtr grade, bool active);
    static PeClassPtr fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs, const GradePtr& grade);

    QString m_name;
    QString m_description;
    GradePtr m_grade;
    bool m_active = true;
};
