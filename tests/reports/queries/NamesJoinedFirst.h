#pragma once

#include "DatabaseConnection.h"
#include "DatabaseQueue.h"
#include "ReportQuery.h"
#include "ReportStatement.h"
#include "SummaryReport.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

// The report statements in their plainest form: every workout joined with all its names first,
// then added up per student, class and day, then per report group. The statements the program
// runs must give exactly these rows, in this order, where rows that tie on the ORDER BY keys
// may come in any order among themselves.
namespace NamesJoinedFirst {

inline ReportStatement summary(SummaryTimeFrame timeFrame, const QList<QUuid>& rosterIds, const QDate& firstDay,
                               const QDate& lastDay, int firstWeekday)
{
    ReportStatement statement;
    if (timeFrame == SummaryTimeFrameWeekly)
        statement.arguments << firstWeekday;
    statement.arguments << ReportQuery::lowerBound(firstDay) << ReportQuery::upperBound(lastDay);
    QString sql = QStringLiteral(
        "SELECT InstructorName, InstructorId, GradeName, GradeId, ClassName, PeClassId, FirstName, LastName, "
        "StudentId, StudentNumber, PedNumber, SUM(TotSteps) AS Steps, Count(DISTINCT Date(ReadDay)) AS Days, "
        "SUM(TotMVPA) AS MVPA, SUM(TotActiveTime) AS ActiveTime, ");
    sql += timeFrame == SummaryTimeFrameWeekly ? QStringLiteral("Date(ReadDay, '-6 days', 'weekday ' || ?) AS StartDate ")
                                               : QStringLiteral("Date(ReadDay, 'start of month') AS StartDate ");
    sql += QStringLiteral(
        "FROM (SELECT Instructor.InstructorId, Instructor.InstructorName AS InstructorName, Grade.GradeId, "
        "Grade.GradeName, PeClass.PeClassId, PeClass.PeClassName AS ClassName, Student.StudentId, Student.FirstName, "
        "Student.LastName, Student.StudentNumber, Pedometer.PedNumber, SUM(Workout.Steps) AS TotSteps, "
        "SUM(Workout.MVPA) AS TotMVPA, SUM(Workout.ActiveTime) AS TotActiveTime, Date(Workout.ReadTime) AS ReadDay "
        "FROM Instructor JOIN Grade ON Instructor.InstructorId = Grade.InstructorId "
        "JOIN PeClass ON Grade.GradeId = PeClass.GradeId JOIN Roster ON PeClass.PeClassId = Roster.PeClassId "
        "JOIN Student ON Roster.StudentId = Student.StudentId JOIN Workout ON Roster.RosterId = Workout.RosterId "
        "LEFT JOIN Pedometer ON Roster.PedometerId = Pedometer.PedometerId "
        "WHERE Workout.ReadTime > ? AND Workout.ReadTime < ? ");
    sql += ReportQuery::rosterList(QStringLiteral("AND Roster.RosterId IN ( "), rosterIds, statement.arguments);
    sql += QStringLiteral("GROUP BY Student.StudentId, PeClass.PeClassId, ReadDay) ");
    sql += timeFrame == SummaryTimeFrameClass
               ? QStringLiteral("GROUP BY PeClassId ORDER BY InstructorName, GradeName, ClassName")
               : QStringLiteral("GROUP BY StudentId, StartDate ORDER BY InstructorName, GradeName, ClassName, "
                                "LastName, FirstName");
    statement.sql = sql;
    return statement;
}

inline QStringList summaryOrderKeys(SummaryTimeFrame timeFrame)
{
    if (timeFrame == SummaryTimeFrameClass)
        return {"InstructorName", "GradeName", "ClassName"};
    return {"InstructorName", "GradeName", "ClassName", "LastName", "FirstName"};
}

inline ReportStatement workouts(const QList<QUuid>& rosterIds, const QDate& firstDay, const QDate& lastDay)
{
    ReportStatement statement;
    QString sql = ReportQuery::rosterList(
        QStringLiteral("SELECT Workout.*, Student.FirstName, Student.LastName, Student.StudentNumber, "
                       "PeClass.PeClassId as ClassId, PeClass.PeClassName as ClassName, Grade.GradeName, "
                       "Instructor.InstructorName, Pedometer.PedNumber FROM Workout "
                       "JOIN Roster ON Workout.RosterID=Roster.RosterId JOIN Student ON Roster.StudentId=Student.StudentId "
                       "JOIN PeClass ON PeClass.PeClassId=Roster.PeClassId JOIN Grade ON Grade.GradeId = PeClass.GradeId "
                       "JOIN Instructor ON Instructor.InstructorId=Grade.InstructorId "
                       "LEFT JOIN Pedometer ON Roster.PedometerId = Pedometer.PedometerId WHERE Roster.RosterId IN ( "),
        rosterIds, statement.arguments);
    sql += QStringLiteral("AND Workout.ReadTime > ? AND Workout.ReadTime < ? ORDER BY Instructor.InstructorName, "
                          "Grade.GradeName, PeClass.PeClassName, Student.FirstName, Student.LastName, "
                          "Student.StudentId, Workout.ReadTime, Pedometer.PedNumber");
    statement.arguments << ReportQuery::lowerBound(firstDay) << ReportQuery::upperBound(lastDay);
    statement.sql = sql;
    return statement;
}

// The student id orders the rows too but is not among the columns, so the workouts of two students
// of the same name read at the same time are compared as a set.
inline QStringList workoutOrderKeys()
{
    return {"InstructorName", "GradeName", "ClassName", "FirstName", "LastName", "ReadTime", "PedNumber"};
}

// Every row of a statement, each value as SQLite gave it, with the column names.
struct Table {
    QStringList columns;
    QList<QVariantList> rows;
    QString error;
};

inline Table readAll(const DatabaseQueuePtr& queue, const ReportStatement& statement)
{
    Table table;
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rows = db.executeQuery(statement.sql, statement.arguments);
        if (!rows) {
            table.error = db.lastErrorMessage();
            return;
        }
        while (rows->next()) {
            if (table.columns.isEmpty())
                for (int i = 0; i < rows->columnCount(); ++i)
                    table.columns << rows->columnName(i);
            QVariantList row;
            for (int i = 0; i < rows->columnCount(); ++i)
                row << rows->objectForColumnIndex(i);
            table.rows << row;
        }
    });
    return table;
}

// The rows with the given columns, in the given column order, each written out as one text.
inline QStringList written(const Table& table, const QStringList& columns)
{
    QStringList out;
    for (const QVariantList& row : table.rows) {
        QStringList values;
        for (const QString& column : columns) {
            const QVariant value = row.value(table.columns.indexOf(column));
            values << (value.isNull() ? QStringLiteral("NULL")
                                      : value.metaType() == QMetaType::fromType<QByteArray>()
                                          ? QString::fromLatin1(value.toByteArray().toHex())
                                          : value.metaType().name() + QStringLiteral(":") + value.toString());
        }
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// The rows in order, where each run of rows that tie on the keys is sorted, so that two results
// that differ only in the order of tied rows read the same.
inline QStringList tiesAsSets(const Table& table, const QStringList& columns, const QStringList& keys)
{
    const QStringList all = written(table, columns);
    const QStringList byKey = written(table, keys);
    QStringList out;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = start + 1;
        while (end < all.size() && byKey.at(end) == byKey.at(start))
            ++end;
        QStringList run = all.mid(start, end - start);
        std::sort(run.begin(), run.end());
        out << run;
        start = end;
    }
    return out;
}

} // namespace NamesJoinedFirst
