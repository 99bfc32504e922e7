#include "SummaryReport.h"

#include "ReportQuery.h"
#include "ResultSet.h"

int SummaryReport::firstWeekday(const QLocale& locale)
{
    const int day = int(locale.firstDayOfWeek()) % 7;
    return day >= 0 && day <= 6 ? day : 1;
}

// The workouts of the chosen entries are added up per report group (a student's week or month,
// or a class) straight from Workout and Roster, and the names are joined onto the far fewer
// groups afterwards. Entries whose class lacks its grade or instructor, or that lack their
// student, count nowhere, as with the names joined first. A student in two selected classes has
// one row per week or month, under the class with the lowest id; a class row carries its
// lowest-id student and the month of that student's first workout. Entries without a pedometer
// still count, hence the outer join on Pedometer. A "+" before Workout.RosterId keeps SQLite from reaching the workouts through the
// roster index.
ReportStatement SummaryReport::statement(SummaryTimeFrame timeFrame, const QList<QUuid>& rosterIds,
                                         const QDate& firstDay, const QDate& lastDay, WorkoutAccess access,
                                         const QLocale& locale)
{
    ReportStatement statement;
    const bool perClass = timeFrame == SummaryTimeFrameClass;
    QString sql = QStringLiteral(
        "SELECT Instructor.InstructorName AS InstructorName, Instructor.InstructorId AS InstructorId, "
        "Grade.GradeName AS GradeName, Grade.GradeId AS GradeId, PeClass.PeClassName AS ClassName, "
        "PeClass.PeClassId AS PeClassId, Student.FirstName AS FirstName, Student.LastName AS LastName, "
        "Student.StudentId AS StudentId, Student.StudentNumber AS StudentNumber, Pedometer.PedNumber AS PedNumber, "
        "Totals.Steps AS Steps, Totals.Days AS Days, Totals.MVPA AS MVPA, Totals.ActiveTime AS ActiveTime, "
        "Totals.StartDate AS StartDate FROM (SELECT ");
    if (perClass) {
        sql += QStringLiteral("MIN(Roster.StudentId || Workout.ReadTime) AS FirstWorkout, Roster.PeClassId AS PeClassId, "
                              "Date(Workout.ReadTime, 'start of month') AS StartDate, ");
    } else {
        sql += QStringLiteral("MIN(Roster.PeClassId) AS PeClassId, ");
        if (timeFrame == SummaryTimeFrameWeekly) {
            sql += QStringLiteral("Date(Workout.ReadTime, '-6 days', 'weekday ' || ?) AS StartDate, ");
            statement.arguments << firstWeekday(locale);
        } else {
            sql += QStringLiteral("Date(Workout.ReadTime, 'start of month') AS StartDate, ");
        }
    }
    sql += QStringLiteral(
               "Roster.StudentId AS StudentId, Roster.PedometerId AS PedometerId, SUM(Workout.Steps) AS Steps, "
               "COUNT(DISTINCT Date(Workout.ReadTime)) AS Days, SUM(Workout.MVPA) AS MVPA, "
               "SUM(Workout.ActiveTime) AS ActiveTime FROM Workout JOIN Roster ON Roster.RosterId = %1Workout.RosterId "
               "WHERE Workout.ReadTime > ? AND Workout.ReadTime < ? ")
               .arg(access == WorkoutAccess::ByScan ? QStringLiteral("+") : QString());
    statement.arguments << ReportQuery::lowerBound(firstDay) << ReportQuery::upperBound(lastDay);
    sql += ReportQuery::rosterList(QStringLiteral("AND Roster.RosterId IN ( "), rosterIds, statement.arguments);
    sql += QStringLiteral(
        "AND Roster.PeClassId IN (SELECT PeClass.PeClassId FROM PeClass "
        "JOIN Grade ON Grade.GradeId = PeClass.GradeId JOIN Instructor ON Instructor.InstructorId = Grade.InstructorId) ");
    // A student's group without its student row drops out at the join; a class's must not count it.
    if (perClass)
        sql += QStringLiteral("AND Roster.StudentId IN (SELECT Student.StudentId FROM Student) ");
    sql += perClass ? QStringLiteral("GROUP BY Roster.PeClassId") : QStringLiteral("GROUP BY Roster.StudentId, StartDate");
    sql += QStringLiteral(
        ") AS Totals JOIN PeClass ON PeClass.PeClassId = Totals.PeClassId "
        "JOIN Grade ON Grade.GradeId = PeClass.GradeId JOIN Instructor ON Instructor.InstructorId = Grade.InstructorId "
        "JOIN Student ON Student.StudentId = Totals.StudentId "
        "LEFT JOIN Pedometer ON Pedometer.PedometerId = Totals.PedometerId ");
    sql += perClass ? QStringLiteral("ORDER BY InstructorName, GradeName, ClassName")
                    : QStringLiteral("ORDER BY InstructorName, GradeName, ClassName, LastName, FirstName");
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

// Looks up the columns for this one row; runRecords uses the other constructor so that a long
// result needs a single lookup.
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
    // Averages come from the unclamped totals. With 3,000,000,000 steps over 3 days the average is
    // 1,000,000,000, whereas dividing the clamped m_steps would give 715,827,882.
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

// Averages here are the class's total per day with workouts, not per student: two students with
// 4000 steps each on the same single day give an average of 8000.
ReportQueryResult<SummaryReport> SummaryReport::getClassSummaryReportForRosters(
    const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay,
    const DatabaseQueuePtr& queue)
{
    return getSummaryReportForTimeFrame(SummaryTimeFrameClass, rosterIds, firstDay, lastDay, queue);
}
