/*
 * Builds and runs the statement that gives one record per student over the chosen days. Two
 * grouping levels do the adding: the inner select from ReportQuery sums each student's day, and
 * the outer one sums those days. ReportQuery::runRecords then turns each row into a record through
 * the constructor that takes Columns.
 */
#include "PhysActReport.h"

#include "Random.h"
#include "ReportQuery.h"
#include "ResultSet.h"

ReportStatement PhysActReport::statement(const QList<QUuid>& rosterIds, const QDate& firstDay,
                                         const QDate& lastDay, WorkoutAccess access)
{
    ReportStatement statement;
    // Fills statement.arguments as it builds the text. The outer select adds no placeholder, so
    // the bound order stays bounds first, then roster ids.
    const QString inner = ReportQuery::dailyTotals(QStringLiteral("GROUP BY Student.StudentId, ReadDay "),
                                                   rosterIds, firstDay, lastDay, access, statement.arguments);
    // totalsColumns() ends in a comma, so one more column has to follow it before FROM. StudentId
    // closes the ordering to keep students with equal names in a fixed order.
    statement.sql =
        ReportQuery::totalsColumns() + QStringLiteral("Date(ReadDay, 'start of month') AS StartDate FROM (")
        + inner
        + QStringLiteral(") GROUP BY StudentId ORDER BY InstructorName, GradeName, ClassName, LastName, "
                         "FirstName, StudentId ");
    return statement;
}

ReportQueryResult<PhysActReport> PhysActReport::getPhysActReportForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    return ReportQuery::runRecords<PhysActReport>(
        queue, statement(rosterIds, firstDay, lastDay, ReportQuery::workoutAccess(queue, rosterIds.size())));
}

// Looks the columns up for this one row; runRecords shares one Columns among its rows instead.
PhysActReport::PhysActReport(const ResultSet& row) : PhysActReport(row, Columns(row)) {}

PhysActReport::PhysActReport(const ResultSet& row, const Columns& c)
{
    using namespace ReportColumns;
    m_instructorName = text(row, c.instructorName);
    m_gradeName = text(row, c.gradeName);
    m_className = text(row, c.className);
    m_classId = row.uuidForColumnIndex(c.classId);
    m_studentFirstName = text(row, c.firstName);
    m_studentLastName = text(row, c.lastName);
    m_steps = row.longForColumnIndex(c.steps);
    m_mvpa = row.longForColumnIndex(c.mvpa);
    m_actTime = row.longForColumnIndex(c.activeTime);
    m_days = row.longForColumnIndex(c.days);
    // Averages come from the totals read above and are rounded: 10001 steps over 2 days give 5001.
    m_avgSteps = ReportQuery::average(m_steps, m_days);
    m_avgMvpa = ReportQuery::average(m_mvpa, m_days);
    m_avgActTime = ReportQuery::average(m_actTime, m_days);
}

PhysActReport PhysActReport::ReportWithDemoData()
{
    PhysActReport report;
    report.setInstructorName(Random::randomFullname());
    report.setGradeName(Random::randomGradeName());
    report.setStudentFirstName(Random::randomFirstName());
    report.setStudentLastName(Random::randomLastname());
    report.setClassName(QStringLiteral("%1 %2's Class").arg(Random::randomFirstName(), Random::randomLastname()));
    report.setSteps(12456);
    report.setMvpa(160);
    report.setActTime(3600);
    report.setDays(2);
    // The totals and a nonzero day count must be set before these divisions.
    report.setAvgSteps(report.steps() / report.days());
    report.setAvgMvpa(report.mvpa() / report.days());
    report.setAvgActTime(report.actTime() / report.days());
    return report;
}
