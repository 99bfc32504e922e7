#pragma once

#include "DatabaseQueue.h"
#include "ReportQueryResult.h"
#include "ReportStatement.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <memory>

class ResultSet;

// One stored workout as the workouts page lists it. It remembers the queue it was read from so
// that the page can delete the workout behind a row.
class WorkoutReport {
public:
    // The nine cadence bands MVPA80 .. MVPA160, in steps of 10.
    static constexpr int bandCount = 9;
    // The position of band 80, 90, ..., 160 among the nine; -1 for any other value.
    static int bandIndex(int band) { return band < 80 || band > 160 || band % 10 != 0 ? -1 : (band - 80) / 10; }

    // Where the record's columns are in a result set, looked up once per statement.
    struct Columns {
        explicit Columns(const ResultSet& rows);
        int pedNumber, steps, spm, workoutId, instructorName, gradeName, className, classId, firstName, lastName,
            studentNumber, mvpa, activeTime, readTime;
        std::array<int, bandCount> bands;
    };

    // A workout's own numbers, with its id and read time, read from one row the same way for a
    // record and for a row of the workouts page.
    struct Numbers {
        Numbers() = default;
        Numbers(const ResultSet& row, const Columns& columns);
        QUuid workoutId;
        // Invalid when the stored read time cannot be read.
        QDateTime readTime;
        qint32 steps = 0;
        qint32 spm = 0;
        // Whole seconds; stored workouts hold 32-bit seconds.
        qint32 mvpa = 0;
        qint32 activeTime = 0;
        std::array<qint32, bandCount> bands{};
    };

    WorkoutReport(const ResultSet& row, const DatabaseQueuePtr& queue);
    WorkoutReport(const ResultSet& row, const Columns& columns, const DatabaseQueuePtr& queue);

    // The chosen days run from firstDay to lastDay, both included, in local time.
    static ReportQueryResult<WorkoutReport> getWorkoutReportsForRosters(
        const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
        const DatabaseQueuePtr& queue);
    static ReportStatement statement(const QList<QUuid>& rosterIds, const QDate& firstDay,
                                     const QDate& lastDay, WorkoutAccess access = WorkoutAccess::ByRoster);

    // Deletes the workout with the given id when its Modified flag is 1; true when a row went.
    bool removeWorkoutReportWithID(const QUuid& workoutId) const;
    // The same on the given queue.
    static bool removeWorkoutReportWithID(const DatabaseQueuePtr& queue, const QUuid& workoutId);

    // Nothing once the database it came from has been closed and let go.
    DatabaseQueuePtr dbQueue() const { return m_dbQueue.lock(); }
    // -1 when the roster entry has no pedometer.
    qint32 pedometerID() const { return m_pedometerID; }
    qint32 step() const { return m_numbers.steps; }
    qint32 spm() const { return m_numbers.spm; }
    QUuid workoutId() const { return m_numbers.workoutId; }
    QString instructorName() const { return m_instructorName; }
    QString gradeName() const { return m_gradeName; }
    QString className() const { return m_className; }
    QUuid classId() const { return m_classId; }
    QString studentFirstName() const { return m_studentFirstName; }
    QString studentLastName() const { return m_studentLastName; }
    QString studentNumber() const { return m_studentNumber; }
    double mvpa() const { return m_numbers.mvpa; }
    double actTime() const { return m_numbers.activeTime; }
    // band 80, 90, ..., 160; 0 for any other value.
    double mvpaBand(int band) const;
    double mvpa80() const { return m_numbers.bands[0]; }
    double mvpa90() const { return m_numbers.bands[1]; }
    double mvpa100() const { return m_numbers.bands[2]; }
    double mvpa110() const { return m_numbers.bands[3]; }
    double mvpa120() const { return m_numbers.bands[4]; }
    double mvpa130() const { return m_numbers.bands[5]; }
    double mvpa140() const { return m_numbers.bands[6]; }
    double mvpa150() const { return m_numbers.bands[7]; }
    double mvpa160() const { return m_numbers.bands[8]; }
    // Invalid when the stored read time cannot be read.
    QDateTime readTime() const { return m_numbers.readTime; }
    const Numbers& numbers() const { return m_numbers; }

    qint64 stepsPerMinute() const;
    // The share of the activity time spent in MVPA (0.25 is a quarter); 0 without activity.
    float percentMVPA() const;

private:
    std::weak_ptr<DatabaseQueue> m_dbQueue;
    qint32 m_pedometerID = 0;
    QString m_instructorName;
    QString m_gradeName;
    QString m_className;
    QUuid m_classId;
    QString m_studentFirstName;
    QString m_studentLastName;
    QString m_studentNumber;
    Numbers m_numbers;
};
