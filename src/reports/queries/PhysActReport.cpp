#include "PhysActReport.h"

#include "ReportColumns.h"
#include "ReportQuery.h"
#include "ResultSet.h"

#include <optional>

ReportStatement PhysActReport::statement(const QList<QUuid>& rosterIds, const QDate& firstDay,
                                         const QDate& lastDay, WorkoutAccess access)
{
    // Entries without a pedometer still count, hence the outer join on Pedometer.
    static const QString innerSelect = QStringLiteral(
        "SELECT Instructor.[InstructorId], Instructor.[InstructorName] as InstructorName, "
        "Grade.[GradeId], Grade.[GradeName], PeClass.[PeClassId], PeClass.[PeClassName] AS ClassName, "
        "Student.[StudentId], Student.[FirstName], Student.[LastName], Pedometer.[PedNumber], "
        "SUM(Workout.[Steps]) AS TotSteps, SUM(Workout.[MVPA]) AS TotMVPA, "
        "SUM(Workout.[ActiveTime]) as TotActiveTime,  Date(Workout.ReadTime) AS ReadDay "
        "FROM Instructor INNER JOIN Grade ON Instructor.[InstructorId] = Grade.InstructorId "
        "INNER JOIN PeClass ON Grade.[GradeId] = PeClass.[GradeId] "
        "INNER JOIN Roster ON PeClass.[PeClassId] = Roster.[PeClassId] "
        "INNER JOIN Student ON Roster.[StudentId] = Student.[StudentId] "
        "INNER JOIN Workout ON Roster.[RosterId] = %1Workout.[RosterId] "
        "LEFT JOIN Pedometer ON Roster.[PedometerId] = Pedometer.[PedometerId] "
        "WHERE Workout.[ReadTime] > ? AND Workout.[ReadTime] < ? ");
    ReportStatement statement;
    statement.arguments << ReportQuery::lowerBound(firstDay) << ReportQuery::upperBound(lastDay);
    QString inner = innerSelect.arg(access == WorkoutAccess::ByScan ? QStringLiteral("+") : QString())
                    + ReportQuery::rosterList(QStringLiteral("AND Roster.RosterId IN ( "), rosterIds,
                                              statement.arguments)
                    + QStringLiteral("GROUP BY Student.StudentId, ReadDay ");
    statement.sql =
        QStringLiteral("SELECT InstructorName, InstructorId, GradeName, GradeId, ClassName, PeClassId, "
                       "FirstName, LastName, StudentId, PedNumber, SUM(TotSteps) AS Steps, "
                       "Count(DISTINCT Date(ReadDay)) AS Days, SUM(TotMVPA) AS MVPA, "
                       "SUM(TotActiveTime) AS ActiveTime, Date(ReadDay, 'start of month') AS StartDate "
                       "FROM (")
        + inner
        + QStringLiteral(") GROUP BY StudentId ORDER BY InstructorName, GradeName, ClassName, LastName, "
                         "FirstName, StudentId ");
    return statement;
}

ReportQueryResult<PhysActReport> PhysActReport::getPhysActReportForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    const ReportStatement s =
        statement(rosterIds, firstDay, lastDay, ReportQuery::workoutAccess(queue, rosterIds.size()));
    std::optional<Columns> columns;
    return ReportQuery::run<PhysActReport>(queue, s.sql, s.arguments, [&columns](const ResultSet& row) {
        if (!columns)
            columns.emplace(row);
        return PhysActReport(row, *columns);
    });
}

PhysActReport::Columns::Columns(const ResultSet& rows)
    : instructorName(rows.columnIndex(QStringLiteral("InstructorName"))),
      gradeName(rows.columnIndex(QStringLiteral("GradeName"))),
      className(rows.columnIndex(QStringLiteral("ClassName"))),
      classId(rows.columnIndex(QStringLiteral("PeClassId"))),
      firstName(rows.columnIndex(QStringLiteral("FirstName"))),
      lastName(rows.columnIndex(QStringLiteral("LastName"))),
      steps(rows.columnIndex(QStringLiteral("Steps"))),
      mvpa(rows.columnIndex(QStringLiteral("MVPA"))),
      activeTime(rows.columnIndex(QStringLiteral("ActiveTime"))),
      days(rows.columnIndex(QStringLiteral("Days")))
{
}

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
    m_avgSteps = ReportQuery::average(m_steps, m_days);
    m_avgMvpa = ReportQuery::average(m_mvpa, m_days);
    m_avgActTime = ReportQuery::average(m_actTime, m_days);
}
