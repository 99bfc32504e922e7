#include "SummaryReport.h"

#include "ReportColumns.h"
#include "ReportQuery.h"
#include "ResultSet.h"

#include <optional>

// Entries without a pedometer still count, hence the outer join on Pedometer; the inner rows are
// per student, class and day so that a student in two selected classes counts under each class.
static const char* const summaryInnerSelect =
    "SELECT Instructor.[InstructorId], Instructor.[InstructorName] as InstructorName, "
    "Grade.[GradeId], Grade.[GradeName], PeClass.[PeClassId], PeClass.[PeClassName] AS ClassName, "
    "Student.[StudentId], Student.[FirstName], Student.[LastName], Student.[StudentNumber], "
    "Pedometer.[PedNumber], SUM(Workout.[Steps]) AS TotSteps, SUM(Workout.[MVPA]) AS TotMVPA, "
    "SUM(Workout.[ActiveTime]) as TotActiveTime,  Date(Workout.ReadTime) AS ReadDay "
    "FROM Instructor INNER JOIN Grade ON Instructor.[InstructorId] = Grade.InstructorId "
    "INNER JOIN PeClass ON Grade.[GradeId] = PeClass.[GradeId] "
    "INNER JOIN Roster ON PeClass.[PeClassId] = Roster.[PeClassId] "
    "INNER JOIN Student ON Roster.[StudentId] = Student.[StudentId] "
    "INNER JOIN Workout ON Roster.[RosterId] = %1Workout.[RosterId] "
    "LEFT JOIN Pedometer ON Roster.[PedometerId] = Pedometer.[PedometerId] "
    "WHERE Workout.[ReadTime] > ? AND Workout.[ReadTime] < ? ";

static const char* const summaryInnerGroup = "GROUP BY Student.StudentId, PeClass.PeClassId, ReadDay ";

static const char* const summaryOuterSelect =
    "SELECT InstructorName, InstructorId, GradeName, GradeId, ClassName, PeClassId, FirstName, "
    "LastName, StudentId, StudentNumber, PedNumber, SUM(TotSteps) AS Steps, "
    "Count(DISTINCT Date(ReadDay)) AS Days, SUM(TotMVPA) AS MVPA, SUM(TotActiveTime) AS ActiveTime, ";

ReportStatement SummaryReport::statement(SummaryTimeFrame timeFrame, const QList<QUuid>& rosterIds,
                                         const QDate& firstDay, const QDate& lastDay, WorkoutAccess access)
{
    ReportStatement statement;
    statement.arguments << ReportQuery::lowerBound(firstDay) << ReportQuery::upperBound(lastDay);
    QString inner = QString::fromLatin1(summaryInnerSelect)
                        .arg(access == WorkoutAccess::ByScan ? QStringLiteral("+") : QString());
    inner += ReportQuery::rosterList(QStringLiteral("AND Roster.RosterId IN ( "), rosterIds,
                                     statement.arguments);
    inner += QLatin1String(summaryInnerGroup);

    QString sql = QString::fromLatin1(summaryOuterSelect);
    sql += timeFrame == SummaryTimeFrameWeekly
               ? QStringLiteral("Date(ReadDay, '-7 days', 'weekday 0') AS StartDate ")
               : QStringLiteral("Date(ReadDay, 'start of month') AS StartDate ");
    sql += QStringLiteral("FROM (") + inner + QStringLiteral(") ");
    sql += timeFrame == SummaryTimeFrameClass
               ? QStringLiteral("GROUP BY PeClassId ORDER BY InstructorName, GradeName, ClassName")
               : QStringLiteral("GROUP BY StudentId, StartDate ORDER BY InstructorName, GradeName, "
                                "ClassName, LastName, FirstName");
    statement.sql = sql;
    return statement;
}

SummaryReport::Columns::Columns(const ResultSet& rows)
    : instructorName(rows.columnIndex(QStringLiteral("InstructorName"))),
      gradeName(rows.columnIndex(QStringLiteral("GradeName"))),
      className(rows.columnIndex(QStringLiteral("ClassName"))),
      classId(rows.columnIndex(QStringLiteral("PeClassId"))),
      firstName(rows.columnIndex(QStringLiteral("FirstName"))),
      lastName(rows.columnIndex(QStringLiteral("LastName"))),
      studentNumber(rows.columnIndex(QStringLiteral("StudentNumber"))),
      studentId(rows.columnIndex(QStringLiteral("StudentId"))),
      pedNumber(rows.columnIndex(QStringLiteral("PedNumber"))),
      startDate(rows.columnIndex(QStringLiteral("StartDate"))),
      steps(rows.columnIndex(QStringLiteral("Steps"))),
      mvpa(rows.columnIndex(QStringLiteral("MVPA"))),
      activeTime(rows.columnIndex(QStringLiteral("ActiveTime"))),
      days(rows.columnIndex(QStringLiteral("Days")))
{
}

SummaryReport::SummaryReport(const ResultSet& row) : SummaryReport(row, Columns(row)) {}

SummaryReport::SummaryReport(const ResultSet& row, const Columns& c)
{
    using namespace ReportColumns;
    m_instructorName = text(row, c.instructorName);
    m_gradeName = text(row, c.gradeName);
    m_className = text(row, c.className);
    m_classId = row.uuidForColumnIndex(c.classId);
    m_firstName = text(row, c.firstName);
    m_lastName = text(row, c.lastName);
    m_studentNumber = text(row, c.studentNumber);
    m_studentUUID = row.uuidForColumnIndex(c.studentId);
    m_pedNum = ReportQuery::clampToInt32(pedometerNumber(row, c.pedNumber));
    m_weekOf = text(row, c.startDate);
    const qint64 steps = row.longForColumnIndex(c.steps);
    const qint64 mvpa = row.longForColumnIndex(c.mvpa);
    const qint64 activityTime = row.longForColumnIndex(c.activeTime);
    const qint64 days = row.longForColumnIndex(c.days);
    m_steps = ReportQuery::clampToInt32(steps);
    m_mvpa = ReportQuery::clampToInt32(mvpa);
    m_activityTime = ReportQuery::clampToInt32(activityTime);
    m_days = ReportQuery::clampToInt32(days);
    m_avgSteps = ReportQuery::clampToInt32(ReportQuery::average(steps, days));
    m_avgMvpa = ReportQuery::clampToInt32(ReportQuery::average(mvpa, days));
    m_avgActivityTime = ReportQuery::clampToInt32(ReportQuery::average(activityTime, days));
}

ReportQueryResult<SummaryReport> SummaryReport::getSummaryReportForTimeFrame(
    SummaryTimeFrame timeFrame, const QList<QUuid>& rosterIds, const QDate& firstDay,
    const QDate& lastDay, const DatabaseQueuePtr& queue)
{
    const ReportStatement s = statement(timeFrame, rosterIds, firstDay, lastDay,
                                        ReportQuery::workoutAccess(queue, rosterIds.size()));
    std::optional<Columns> columns;
    return ReportQuery::run<SummaryReport>(queue, s.sql, s.arguments, [&columns](const ResultSet& row) {
        if (!columns)
            columns.emplace(row);
        return SummaryReport(row, *columns);
    });
}

ReportQueryResult<SummaryReport> SummaryReport::getWeeklySummaryReportForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    return getSummaryReportForTimeFrame(SummaryTimeFrameWeekly, rosterIds, firstDay, lastDay, queue);
}

ReportQueryResult<SummaryReport> SummaryReport::getMonthlySummaryReportForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    return getSummaryReportForTimeFrame(SummaryTimeFrameMonthly, rosterIds, firstDay, lastDay, queue);
}

ReportQueryResult<SummaryReport> SummaryReport::getClassSummaryReportForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    return getSummaryReportForTimeFrame(SummaryTimeFrameClass, rosterIds, firstDay, lastDay, queue);
}
