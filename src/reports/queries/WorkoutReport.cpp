/*
 * Builds the query that lists the stored workouts of chosen roster entries, turns its rows into
 * records and deletes single workouts. The SQL and its arguments are made in one place,
 * ReportQuery runs them, and each row is read by column positions that Columns looked up by name.
 * Those names have to match the column names and aliases in the SQL, so the two change together. A
 * record holds its queue weakly: it does not keep the database alive, and a delete through it does
 * nothing once the queue is gone.
 */
#include "WorkoutReport.h"

#include "DatabaseConnection.h"
#include "ReportColumns.h"
#include "ReportQuery.h"
#include "ResultSet.h"
#include "SystemLog.h"

#include <exception>
ReportStatement WorkoutReport::statement(const QList<QUuid>& rosterIds, const QDate& firstDay,
                                         const QDate& lastDay, WorkoutAccess access)
{
    // The chosen entries are joined with their names once, and each workout then finds its entry
    // among those few rows instead of looking up five tables of its own. Entries without a
    // pedometer still list their workouts, hence the outer join on Pedometer. MATERIALIZED keeps
    // SQLite from folding the entries back into the join.
    static const QString entries = QStringLiteral(
        "WITH Entry AS MATERIALIZED (SELECT Roster.RosterId AS RosterId, Student.StudentId AS StudentId, "
        "Student.FirstName AS FirstName, Student.LastName AS LastName, Student.StudentNumber AS StudentNumber, "
        "PeClass.PeClassId AS ClassId, PeClass.PeClassName AS ClassName, Grade.GradeName AS GradeName, "
        "Instructor.InstructorName AS InstructorName, Pedometer.PedNumber AS PedNumber FROM Roster "
        "JOIN Student ON Roster.StudentId=Student.StudentId "
        "JOIN PeClass ON PeClass.PeClassId=Roster.PeClassId "
        "JOIN Grade ON Grade.GradeId = PeClass.GradeId "
        "JOIN Instructor ON Instructor.InstructorId=Grade.InstructorId "
        "LEFT JOIN Pedometer ON Roster.PedometerId = Pedometer.PedometerId "
        "WHERE Roster.RosterId IN ( ");
    // Both date limits are exclusive, so the bounds passed in have to lie just outside the chosen
    // days. StudentId comes after the names in the sort, which keeps the workouts of two students
    // with the same name in one class from mixing.
    static const QString select = QStringLiteral(
        ") SELECT Workout.*, Entry.FirstName, Entry.LastName, Entry.StudentNumber, Entry.ClassId, Entry.ClassName, "
        "Entry.GradeName, Entry.InstructorName, Entry.PedNumber FROM Workout "
        "JOIN Entry ON Entry.RosterId = %1Workout.RosterId "
        "WHERE Workout.ReadTime > ? AND Workout.ReadTime < ? "
        "ORDER BY Entry.InstructorName, Entry.GradeName, Entry.ClassName, Entry.FirstName, Entry.LastName, "
        "Entry.StudentId, Workout.ReadTime, Entry.PedNumber ");
    ReportStatement statement;
    // Placeholders are filled by position. The roster ids belong to the IN list, which stands
    // first in the text, so they go into the arguments before the two date bounds.
    QString sql = ReportQuery::rosterList(entries, rosterIds, statement.arguments);
    // ByScan turns the join into "+Workout.RosterId". SQLite does not use an index on a column
    // behind a unary plus, so it has to reach the workouts another way; without the plus the
    // planner is free to choose.
    sql += select.arg(access == WorkoutAccess::ByScan ? QStringLiteral("+") : QString());
    statement.arguments << ReportQuery::lowerBound(firstDay) << ReportQuery::upperBound(lastDay);
    statement.sql = sql;
    return statement;
}

ReportQueryResult<WorkoutReport> WorkoutReport::getWorkoutReportsForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    // The number of chosen entries, together with the queue, decides how the Workout table is
    // reached; the rows are the same either way.
    return ReportQuery::runRecords<WorkoutReport>(
        queue, statement(rosterIds, firstDay, lastDay, ReportQuery::workoutAccess(queue, rosterIds.size())), queue);
}

WorkoutReport::Columns::Columns(const ResultSet& rows)
    : pedNumber(rows.columnIndex(QStringLiteral("PedNumber"))),
      steps(rows.columnIndex(QStringLiteral("Steps"))),
      spm(rows.columnIndex(QStringLiteral("SPM"))),
      workoutId(rows.columnIndex(QStringLiteral("WorkoutID"))),
      instructorName(rows.columnIndex(QStringLiteral("InstructorName"))),
      gradeName(rows.columnIndex(QStringLiteral("GradeName"))),
      className(rows.columnIndex(QStringLiteral("ClassName"))),
      classId(rows.columnIndex(QStringLiteral("ClassId"))),
      firstName(rows.columnIndex(QStringLiteral("FirstName"))),
      lastName(rows.columnIndex(QStringLiteral("LastName"))),
      studentNumber(rows.columnIndex(QStringLiteral("StudentNumber"))),
      mvpa(rows.columnIndex(QStringLiteral("MVPA"))),
      activeTime(rows.columnIndex(QStringLiteral("ActiveTime"))),
      readTime(rows.columnIndex(QStringLiteral("ReadTime")))
{
    // Position 0 is MVPA80 and position 8 is MVPA160, the same order that bandIndex() counts in.
    for (int i = 0; i < bandCount; ++i)
        bands[i] = rows.columnIndex(QStringLiteral("MVPA%1").arg(80 + 10 * i));
}

// The columns must come from the statement that the row belongs to: only positions are used here,
// and no name is checked again.
WorkoutReport::Numbers::Numbers(const ResultSet& row, const Columns& c)
    : workoutId(row.uuidForColumnIndex(c.workoutId)),
      readTime(ReportColumns::readTime(row, c.readTime)),
      steps(row.intForColumnIndex(c.steps)),
      spm(row.intForColumnIndex(c.spm)),
      mvpa(row.intForColumnIndex(c.mvpa)),
      activeTime(row.intForColumnIndex(c.activeTime))
{
    for (int i = 0; i < bandCount; ++i)
        bands[i] = row.intForColumnIndex(c.bands[i]);
}

// Looks up every column by name for this one row. Code that reads many rows should build Columns
// once and use the other constructor.
WorkoutReport::WorkoutReport(const ResultSet& row, const DatabaseQueuePtr& queue)
    : WorkoutReport(row, Columns(row), queue)
{
}

WorkoutReport::WorkoutReport(const ResultSet& row, const Columns& c, const DatabaseQueuePtr& queue)
    : m_dbQueue(queue), m_numbers(row, c)
{
    using namespace ReportColumns;
    // Clamped, because the member has 32 bits: a number out of range ends at the limit instead of
    // wrapping round to another one.
    m_pedometerID = ReportQuery::clampToInt32(pedometerNumber(row, c.pedNumber));
    m_instructorName = text(row, c.instructorName);
    m_gradeName = text(row, c.gradeName);
    m_className = text(row, c.className);
    m_classId = row.uuidForColumnIndex(c.classId);
    m_studentFirstName = text(row, c.firstName);
    m_studentLastName = text(row, c.lastName);
    m_studentNumber = text(row, c.studentNumber);
}

double WorkoutReport::mvpaBand(int band) const
{
    // Band 100 gives index 2. A value such as 85 or 170 gives -1 and is answered with 0 before the
    // array is touched.
    const int index = bandIndex(band);
    return index < 0 ? 0 : m_numbers.bands[index];
}

// The fraction is dropped: 1000 steps in 420 seconds are 60000 / 420 = 142.86, returned as 142.
// Without a positive activity time the answer is 0, which also avoids the division by zero.
qint64 WorkoutReport::stepsPerMinute() const
{
    if (!(actTime() > 0))
        return 0;
    // In 64 bits: a 32-bit product of steps and 60 overflows past about 35 million steps.
    return qint64(double(qint64(step()) * 60) / actTime());
}

float WorkoutReport::percentMVPA() const
{
    // Both getters return double, so this is no integer division: 300 of 1200 seconds give 0.25.
    if (actTime() > 0 && mvpa() > 0)
        return float(mvpa() / actTime());
    return 0;
}

bool WorkoutReport::removeWorkoutReportWithID(const QUuid& workoutId) const
{
    // The lock gives a null queue once the database has been let go, and the static overload
    // answers that with false.
    return removeWorkoutReportWithID(m_dbQueue.lock(), workoutId);
}

// A refused statement and a thrown exception both end as a log line, so the caller sees only
// whether a row went.
bool WorkoutReport::removeWorkoutReportWithID(const DatabaseQueuePtr& queue, const QUuid& workoutId)
{
    if (!queue || !queue->isOpen())
        return false;
    bool removed = false;
    try {
        queue->inDatabase([&](DatabaseConnection& db) {
            // The Modified test is part of the DELETE itself, so checking the flag and removing
            // the row cannot come apart.
            if (!db.executeUpdate(QStringLiteral("DELETE FROM Workout WHERE WorkoutId=? AND Modified=1"),
                                  {QVariant::fromValue(workoutId)})) {
                SystemLog::write(QStringLiteral("Varnix: Deleting a workout failed: %1").arg(db.lastErrorMessage()));
                return;
            }
            // The statement also succeeds when no row matches the id and the flag; the change
            // count tells that case from a real removal.
            removed = db.changes() > 0;
        });
    } catch (const std::exception& e) {
        SystemLog::write(QStringLiteral("Varnix: Deleting a workout failed: %1").arg(QString::fromUtf8(e.what())));
    }
    return removed;
}
