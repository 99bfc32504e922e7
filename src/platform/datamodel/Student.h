#pragma once

#include "ModelObject.h"

#include <QList>
#include <QString>

// A student; roster entries put the student into classes.
class Student : public ModelObject {
    Q_OBJECT
public:
    enum Gender : qint64 { Male = 0, Female = 1, NotGiven = 2 };

    // Stores a new student; nothing without an open database.
    static StudentPtr initWithFirstName(const QString& firstName, const QString& lastName, const QString& studentNumber,
                                        qint64 gender, const DatabaseQueuePtr& database);
    // The other students of the file with the same first and last name (trimmed, case ignored)
    // and at least one roster entry, in creation order.
    static QList<StudentPtr> findDuplicateStudents(const StudentPtr& student, const DatabaseQueuePtr& database);

    QUuid studentId() const { return identifier(); }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& firstName);
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& lastName);
    // "First Last".
    QString fullName() const;
    qint64 gender() const { return m_gender; }
    void setGender(qint64 gender);
    QString studentNumber() const { return m_studentNumber; }
    void setStudentNumber(const QString& studentNumber);
    // Another student with a roster entry has the same name; kept up to date as students are
    // made, renamed, merged and deleted and as entries are made and removed.
    bool isDuplicated() const { return m_duplicated; }

    // Deletes the student with any roster entries and their workouts, in one transaction.
    bool remove();

    QString description() const override { return fullName(); }

signals:
    void firstNameChanged(const QString& firstName);
    void lastNameChanged(const QString& lastName);
    void isDuplicatedChanged(bool duplicated);
    void genderChanged(qint64 gender);
    void studentNumberChanged(const QString& studentNumber);

private:
    friend class StudentMerge;
    friend class Roster;
    friend class ModelRemoval;
    friend class ModelTransaction;
    Student(const DatabaseQueuePtr& queue, const QUuid& id, QString firstName, QString lastName, qint64 gender,
            QString studentNumber);
    static StudentPtr fromRow(const DatabaseQueuePtr& queue, DatabaseConnection& db, const ResultSet& rs);
    static StudentPtr findOrLoad(const DatabaseQueuePtr& queue, DatabaseConnection& db, const QUuid& id);
    void rename(const char* operation, const QString& firstName, const QString& lastName);
    void setDuplicated(bool duplicated);
    // Re-reads the duplicate mark of every live student with one of the names.
    static void refreshDuplicates(const DatabaseQueuePtr& queue, DatabaseConnection& db, const QStringList& keys);

    QString m_firstName;
    QString m_lastName;
    qint64 m_gender = NotGiven;
    QString m_studentNumber;
    bool m_duplicated = false;
};
