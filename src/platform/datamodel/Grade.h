#pragma once

#include "ModelObject.h"

#include <QList>
#include <QString>

// A grade of one instructor; it holds that instructor's classes of the grade.
class Grade : public ModelObject {
    Q_OBJECT
public:
    // Stores a new grade of the instructor; nothing without an open database or an instructor.
    static GradePtr initIntoGrade(const QString& gradeName, const InstructorPtr& instructor,
                                  const DatabaseQueuePtr& database);

    QUuid gradeId() const { return identifier(); }
    QString gradeName() const { return m_name; }
    void setGradeName(const QString& name);
    InstructorPtr instructor() const { return m_instructor; }
    // Moves the grade (with its classes) to another instructor.
    void setInstructor(const InstructorPtr& instructor);
    bool isActive() const { return m_active; }

    // The classes, in creation order.
    QList<PeClassPtr> peClasses();

    // Deletes the grade with its classes, roster entries and their workouts, in one transaction.
    bool remove();

    QString description() const override { return m_name; }

signals:
    void gradeNameChanged(const QString& name);
    void instructorChanged(const InstructorPtr& instructor);

private:
    friend class Instructor;
    friend class PeClass;
    Grade(const DatabaseQueuePtr& queue, const QUuid& id, QString name, InstructorPtr instructor, bool active);
    static GradePtr fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs, const InstructorPtr& instructor);

    QString m_name;
    InstructorPtr m_instructor;
    bool m_active = true;
};
