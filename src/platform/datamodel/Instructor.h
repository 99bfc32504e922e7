#pragma once

#include "ModelObject.h"

#include <QList>
#include <QString>

// A teacher: the top of the class tree.
class Instructor : public ModelObject {
    Q_OBJECT
public:
    // Stores a new instructor; nothing when no database is open or the row cannot be written.
    static InstructorPtr initWithiInstructorName(const QString& name, const QString& instructorNumber,
                                                 const DatabaseQueuePtr& database);
    static InstructorPtr initWithInstructorName(const QString& name, const QString& instructorNumber,
                                                const DatabaseQueuePtr& database)
    {
        return initWithiInstructorName(name, instructorNumber, database);
    }
    // Every instructor of the file, in creation order.
    static QList<InstructorPtr> getAllInstructorsInDatabase(const DatabaseQueuePtr& database);

    QUuid instructorId() const { return identifier(); }
    QString instructorName() const { return m_name; }
    void setInstructorName(const QString& name);
    QString instructorNumber() const { return m_number; }
    void setInstructorNumber(const QString& number);
    bool isActive() const { return m_active; }

    // The grades, in creation order.
    QList<GradePtr> enumeratorOfGrades();
    int countOfGrades();

    // Deletes the instructor with its grades, classes, roster entries and their workouts, in one
    // transaction; false (nothing deleted) when that fails.
    bool remove();

    QString description() const override { return m_name; }

signals:
    void instructorNameChanged(const QString& name);
    void instructorNumberChanged(const QString& number);

private:
    friend class Grade;
    Instructor(const DatabaseQueuePtr& queue, const QUuid& id, QString name, QString number, bool active);
    static InstructorPtr fromRow(const DatabaseQueuePtr& queue, const ResultSet& rs);

    QString m_name;
    QString m_number;
    bool m_active = true;
};
