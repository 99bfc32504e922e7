#include "WorkoutReport.h"

#include "DatabaseConnection.h"
#include "ReportColumns.h"
#include "ReportQuery.h"
#include "ResultSet.h"
#include "SystemLog.h"

#include <exception>

ReportStatement WorkoutReport::statement(const QList<QUuid>& rosterIds, const QDate& firstDay,
                                         const QDate& lastDay)
{
    // Entries without a pedometer still list their workouts, hence the outer join on Pedometer.
    static const QString select = QStringLiteral(
        "SELECT Workout.*, Student.FirstName, Student.LastName, Student.StudentNumber, "
        "PeClass.PeClassId as ClassId, PeClass.PeClassName as ClassName, Grade.GradeName, "
        "Instructor.InstructorName, Pedometer.PedNumber FROM Workout "
        "JOIN Roster ON Workout.RosterID=Roster.RosterId "
        "JOIN Student ON Roster.StudentId=Student.StudentId "
        "JOIN PeClass ON PeClass.PeClassId=Roster.PeClassId "
        "JOIN Grade ON Grade.GradeId = PeClass.GradeId "
        "JOIN Instructor ON Instructor.InstructorId=Grade.InstructorId "
        "LEFT JOIN Pedometer ON Roster.PedometerId = Pedometer.PedometerId "
        "WHERE Roster.RosterId IN ( ");
    ReportStatement statement;
    QString sql = ReportQuery::rosterList(select, rosterIds, statement.arguments);
    sql += QStringLiteral("AND Workout.ReadTime > ? AND Workout.ReadTime < ? ");
    statement.arguments << ReportQuery::lowerBound(firstDay) << ReportQuery::upperBound(lastDay);
    sql += QStringLiteral(" ORDER BY Instructor.InstructorName, Grade.GradeName, PeClass.PeClassName, "
                          "Student.FirstName, Student.LastName, Student.StudentId, Workout.ReadTime, "
                          "Pedometer.PedNumber ");
    statement.sql = sql;
    return statement;
}

ReportQueryResult<WorkoutReport> WorkoutReport::getWorkoutReportsForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    const ReportStatement s = statement(rosterIds, firstDay, lastDay);
    return ReportQuery::run<WorkoutReport>(
        queue, s.sql, s.arguments, [&queue](const ResultSet& row) { return WorkoutReport(row, queue); });
}

static QDateTime readTimeOf(const ResultSet& row)
{
    const QString column = QStringLiteral("ReadTime");
    QDateTime time = row.dateForColumn(column);
    if (time.isValid())
        return time;
    const QDate day = QDate::fromString(row.stringForColumn(column).trimmed(), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day.startOfDay() : QDateTime();
}

WorkoutReport::WorkoutReport(const ResultSet& row, const DatabaseQueuePtr& queue) : m_dbQueue(queue)
{
    using namespace ReportColumns;
    m_pedometerID = ReportQuery::clampToInt32(pedometerNumber(row));
    m_step = row.intForColumn(QStringLiteral("Steps"));
    m_spm = row.intForColumn(QStringLiteral("SPM"));
    m_workoutId = row.uuidForColumn(QStringLiteral("WorkoutID"));
    m_instructorName = text(row, QStringLiteral("InstructorName"));
    m_gradeName = text(row, QStringLiteral("GradeName"));
    m_className = text(row, QStringLiteral("ClassName"));
    m_classId = row.uuidForColumn(QStringLiteral("ClassId"));
    m_studentFirstName = text(row, QStringLiteral("FirstName"));
    m_studentLastName = text(row, QStringLiteral("LastName"));
    m_studentNumber = text(row, QStringLiteral("StudentNumber"));
    m_mvpa = row.intForColumn(QStringLiteral("MVPA"));
    m_actTime = row.intForColumn(QStringLiteral("ActiveTime"));
    for (int i = 0; i < bandCount; ++i)
        m_bands[i] = row.intForColumn(QStringLiteral("MVPA%1").arg(80 + 10 * i));
    m_readTime = readTimeOf(row);
}

double WorkoutReport::mvpaBand(int band) const
{
    if (band < 80 || band > 160 || band % 10 != 0)
        return 0;
    return m_bands[(band - 80) / 10];
}

qint64 WorkoutReport::stepsPerMinute() const
{
    if (!(m_actTime > 0))
        return 0;
    // In 64 bits: a 32-bit product of steps and 60 overflows past about 35 million steps.
    return qint64(double(qint64(m_step) * 60) / m_actTime);
}

float WorkoutReport::percentMVPA() const
{
    if (m_actTime > 0 && m_mvpa > 0)
        return float(m_mvpa / m_actTime);
    return 0;
}

bool WorkoutReport::removeWorkoutReportWithID(const QUuid& workoutId) const
{
    const DatabaseQueuePtr queue = m_dbQueue.lock();
    if (!queue || !queue->isOpen())
        return false;
    bool removed = false;
    try {
        queue->inDatabase([&](DatabaseConnection& db) {
            if (!db.executeUpdate(QStringLiteral("DELETE FROM Workout WHERE WorkoutId=? AND Modified=1"),
                                  {QVariant::fromValue(workoutId)})) {
                SystemLog::write(QStringLiteral("Varnix: Deleting a workout failed: %1").arg(db.lastErrorMessage()));
                return;
            }
            removed = db.changes() > 0;
        });
    } catch (const std::exception& e) {
        SystemLog::write(QStringLiteral("Varnix: Deleting a workout failed: %1").arg(QString::fromUtf8(e.what())));
    }
    return removed;
}
