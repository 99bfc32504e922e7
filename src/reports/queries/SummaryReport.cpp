#include "SummaryReport.h"

#include "ReportQuery.h"
#include "ResultSet.h"

// The inner rows are per student, class and day, so that a student in two selected classes counts
// under each class.
static const char* const summaryInnerGroup = "GROUP BY Student.StudentId, PeClass.PeClassId, ReadDay ";

int SummaryReport::firstWeekday(const QLocale& locale)
{
    const int day = int(locale.firstDayOfWeek()) % 7;
    return day >= 0 && day <= 6 ? day : 1;
}

ReportStatement SummaryReport::statement(SummaryTimeFrame timeFrame, const QList<QUuid>& rosterIds,
                                         const QDate& firstDay, const QDate& lastDay, WorkoutAccess access,
                                         const QLocale& locale)
{
    ReportStatement statement;
    // The start date's placeholder comes before the inner statement's in the text.
    if (timeFrame == SummaryTimeFrameWeekly)
        statement.arguments << firstWeekday(locale);
    const QString inner = ReportQuery::dailyTotals(true, QLatin1String(summaryInnerGroup), rosterIds, firstDay,
                                                   lastDay, access, statement.arguments);
    QString sql = ReportQuery::totalsColumns(true);
    sql += timeFrame == SummaryTimeFrameWeekly
               ? QStringLiteral("Date(ReadDay, '-6 days', 'weekday ' || ?) AS StartDate ")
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
    : Totals(rows),
      studentNumber(rows.columnIndex(QStringLiteral("StudentNumber"))),
      studentId(rows.columnIndex(QStringLiteral("StudentId"))),
      pedNumber(rows.columnIndex(QStringLiteral("PedNumber"))),
      startDate(rows.columnIndex(QStringLiteral("StartDate")))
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
    const QDate& lastDay, const DatabaseQueuePtr& queue, const QLocale& locale)
{
    return ReportQuery::runRecords<SummaryReport>(
        queue, statement(timeFrame, rosterIds, firstDay, lastDay, ReportQuery::workoutAccess(queue, rosterIds.size()),
                         locale));
}

ReportQueryResult<SummaryReport> SummaryReport::getWeeklySummaryReportForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue, const QLocale& locale)
{
    return getSummaryReportForTimeFrame(SummaryTimeFrameWeekly, rosterIds, firstDay, lastDay, queue, locale);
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
