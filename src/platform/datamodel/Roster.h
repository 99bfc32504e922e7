#pragma once

#include "ModelObject.h"

#include <QString>

class DatabaseConnection;

// Reading state of a roster entry: what the upload screen knows of its pedometer this session.
enum RosterReadingState : int {
    RosterNotRead = 0,
    RosterBadRead = 1,
    RosterRecorded = 2,
    RosterReading = 3,
};

// One student's entry in one class, with the pedometer lent to it.
class Roster : public ModelObject {
    Q_OBJECT
public:
    // Stores a new active entry of the student in the class; nothing without an open database,
    // a class or a student.
    static RosterPtr initWithPeClass(const PeClassPtr& peClass, const StudentPtr& student, const DatabaseQueuePtr& database);

    // The entry a pedometer's user id names in the selected class: none for user id 0; the
    // current entry when it is in the class and has that pedometer number; else the first entry
    // of the class with that number; else none.
    static RosterPtr findRosterForUserId(qint64 userId, const PeClassPtr& selectedClass, const RosterPtr& currentRoster);

    QUuid rosterId() const { return identifier(); }
    StudentPtr student() const { return m_student; }
    void setStudent(const StudentPtr& student);
    PeClassPtr peClass() const { return m_peClass; }
    // Moves the entry to another class; both classes tell their observers.
    void setPeClass(const PeClassPtr& peClass);
    PedometerPtr pedometer() const { return m_pedometer; }
    // Nothing takes the pedometer away.
    void setPedometer(const PedometerPtr& pedometer);
    // The pedometer row's identifier (null without a pedometer).
    QUuid pedometerId() const;
    // The pedometer's number, 0 without a pedometer.
    qint64 pedometerNumber() const;
    bool isActive() const { return m_active; }
    void setIsActive(bool active);

    // In memory only: 0 when a file is loaded.
    int workoutRecorded() const { return m_workoutRecorded; }
    void setWorkoutRecorded(int state);
    // What the upload tab orders its students by: the reading state.
    int sortHelper() const { return m_workoutRecorded; }

    // True when the entry's class is the given (selected) class.
    bool isInCurrentlySelectedPeClass(const PeClassPtr& selectedClass) const;

    // Deletes the entry with its workouts, in one transaction.
    bool remove();

    // The student's display text.
    QString description() const override;

signals:
    void workoutRecordedChanged(int state);
    void studentChanged(const StudentPtr& student);
    void peClassChanged(const PeClassPtr& peClass);
    void pedometerChanged(const PedometerPtr& pedometer);
    void isActiveChanged(bool active);

private:
    friend class StudentMerge;
    friend class PeClass;
    Roster(const DatabaseQueuePtr& queue, const QUuid& id, PeClassPtr peClass, StudentPtr student, PedometerPtr pedometer,
           bool active);
    static QString selectForClass();
    static RosterPtr fromRow(const DatabaseQueuePtr& queue, DatabaseConnection& db, const ResultSet& rs,
                             const PeClassPtr& peClass);
    void followStudent();

    PeClassPtr m_peClass;
    StudentPtr m_student;
    PedometerPtr m_pedometer;
    bool m_active = true;
    int m_workoutRecorded = RosterNotRead;
    QMetaObject::Connection m_studentConnection;
};
