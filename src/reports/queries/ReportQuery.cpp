/*
 * Holds the SQL pieces, the arithmetic and the execution path behind the report records. A caller
 * picks a WorkoutAccess, builds its text and arguments together, and hands both to execute, which
 * feeds rows to a callback on the queue. Placeholders are positional, so each helper that adds a
 * "?" appends its value in the same order. The override set for tests is the one piece of state
 * kept between calls.
 */
#include "ReportQuery.h"

#include "DatabaseConnection.h"
#include "SystemLog.h"

#include <QtNumeric>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>

// Falls back when the connection has no message, so a failure still carries a readable reason.
static QString messageOf(const DatabaseConnection& db, const QString& fallback)
{
    const QString message = db.lastErrorMessage();
    return message.isEmpty() ? fallback : message;
}

QString ReportQuery::rosterList(const QString& fragment, const QList<QUuid>& rosterIds,
                                QVariantList& arguments)
{
    QString text = fragment;
    for (const QUuid& id : rosterIds) {
        text += QStringLiteral("?,");
        arguments.append(QVariant::fromValue(id));
    }
    // Removes the comma after the last placeholder: two ids turn "IN ( ?,?," into "IN ( ?,?) ".
    // With no ids it takes the fragment's trailing space instead, leaving "IN () ", which SQLite
    // accepts and which matches no row. The fragment must therefore end in a character that can be
    // spared.
    text.chop(1);
    text += QStringLiteral(") ");
    return text;
}

QString ReportQuery::lowerBound(const QDate& firstDay)
{
    return firstDay.toString(QStringLiteral("yyyy-MM-dd"));
}

QString ReportQuery::upperBound(const QDate& lastDay)
{
    // For a last day of 2024-03-06 the bound is "2024-03-07". As text, "2024-03-06 23:59:59" sorts
    // below it, while "2024-03-07 00:00:00" sorts above it because it is longer.
    return lastDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
}

QString ReportQuery::dailyTotals(const QString& innerGroupBy, const QList<QUuid>& rosterIds, const QDate& firstDay,
                                 const QDate& lastDay, WorkoutAccess access, QVariantList& arguments)
{
    // Entries without a pedometer still count, hence the outer join on Pedometer. A "+" before
    // Workout.RosterId keeps SQLite from reaching the workouts through the roster index.
    static const QString select = QStringLiteral(
        "SELECT Instructor.[InstructorId], Instructor.[InstructorName] as InstructorName, "
        "Grade.[GradeId], Grade.[GradeName], PeClass.[PeClassId], PeClass.[PeClassName] AS ClassName, "
        "Student.[StudentId], Student.[FirstName], Student.[LastName], "
        "Pedometer.[PedNumber], SUM(Workout.[Steps]) AS TotSteps, SUM(Workout.[MVPA]) AS TotMVPA, "
        "SUM(Workout.[ActiveTime]) as TotActiveTime,  Date(Workout.ReadTime) AS ReadDay "
        "FROM Instructor INNER JOIN Grade ON Instructor.[InstructorId] = Grade.InstructorId "
        "INNER JOIN PeClass ON Grade.[GradeId] = PeClass.[GradeId] "
        "INNER JOIN Roster ON PeClass.[PeClassId] = Roster.[PeClassId] "
        "INNER JOIN Student ON Roster.[StudentId] = Student.[StudentId] "
        "INNER JOIN Workout ON Roster.[RosterId] = %1Workout.[RosterId] "
        "LEFT JOIN Pedometer ON Roster.[PedometerId] = Pedometer.[PedometerId] "
        "WHERE Workout.[ReadTime] > ? AND Workout.[ReadTime] < ? ");
    // The bounds go in before rosterList appends the ids, matching the order of the placeholders
    // in the text.
    arguments << lowerBound(firstDay) << upperBound(lastDay);
    // arg() runs on the fixed text alone, before the roster list and the caller's grouping are
    // joined on.
    return select.arg(access == WorkoutAccess::ByScan ? QStringLiteral("+") : QString())
           + rosterList(QStringLiteral("AND Roster.RosterId IN ( "), rosterIds, arguments) + innerGroupBy;
}

// Expects the column names that dailyTotals gives its inner rows, such as TotSteps and ReadDay.
// The text ends in a comma, so the caller must add a last column.
QString ReportQuery::totalsColumns()
{
    return QStringLiteral("SELECT InstructorName, InstructorId, GradeName, GradeId, ClassName, PeClassId, FirstName, "
                          "LastName, StudentId, PedNumber, SUM(TotSteps) AS Steps, "
                          "Count(DISTINCT Date(ReadDay)) AS Days, SUM(TotMVPA) AS MVPA, "
                          "SUM(TotActiveTime) AS ActiveTime, ");
}

// A function-local static, created on first use; an empty optional means that workoutAccess
// decides by its own rule.
static std::optional<WorkoutAccess>& accessOverride()
{
    static std::optional<WorkoutAccess> access;
    return access;
}

void ReportQuery::setWorkoutAccessOverride(std::optional<WorkoutAccess> access)
{
    accessOverride() = access;
}

WorkoutAccess ReportQuery::workoutAccess(const DatabaseQueuePtr& queue, qsizetype selectedRosters)
{
    // Checked before the queue, so a fixed choice holds even with no database open.
    if (accessOverride())
        return *accessOverride();
    // Below this a scan never wins, and the count is not worth asking for.
    if (selectedRosters < 64 || !queue || !queue->isOpen())
        return WorkoutAccess::ByRoster;
    qint64 total = 0;
    try {
        queue->inDatabase([&](DatabaseConnection& db) {
            ResultSetPtr rows = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM Roster"));
            if (rows && rows->next())
                total = rows->longForColumnIndex(0);
        });
    } catch (...) {
        // Only the speed depends on this choice, so a failed count is not reported and the roster
        // index is used.
        return WorkoutAccess::ByRoster;
    }
    // With 100 selected entries, a file of 800 is scanned (800 >= 800) and one of 801 goes through
    // the index.
    return qint64(selectedRosters) * 8 >= total ? WorkoutAccess::ByScan : WorkoutAccess::ByRoster;
}

qint64 ReportQuery::average(qint64 total, qint64 days)
{
    if (days <= 0)
        return 0;
    // std::round takes halves away from zero: 7 over 2 gives 4, and -7 over 2 gives -4.
    const double quotient = std::round(double(total) / double(days));
    if (!std::isfinite(quotient))
        return 0;
    // Converting a double beyond the 64-bit range is undefined in C++, so quotients from 9.2e18,
    // just under the limit of about 9.223e18, become the limit itself. The negative side mirrors
    // this.
    if (quotient >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (quotient <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(quotient);
}

qint32 ReportQuery::clampToInt32(qint64 value)
{
    // Limits the value instead of wrapping it: 3000000000 becomes 2147483647.
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

qint64 ReportQuery::addSaturated(qint64 sum, qint64 value)
{
    qint64 result = 0;
    if (!qAddOverflow(sum, value, &result))
        return result;
    // A sum can overflow only when both operands have the same sign, so the sign of value tells
    // which limit was passed.
    return value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

std::optional<QString> ReportQuery::execute(const DatabaseQueuePtr& queue, const QString& sql,
                                            const QVariantList& arguments,
                                            const std::function<void(const ResultSet&)>& eachRow)
{
    // Nothing returned means success, so a closed or absent database reads as a report without
    // rows.
    if (!queue || !queue->isOpen())
        return std::nullopt;
    std::optional<QString> error;
    // Stays false when an exception ends the block, so exceptions are logged.
    bool expected = false;
    try {
        queue->inDatabase([&](DatabaseConnection& db) {
            ResultSetPtr rows = db.executeQuery(sql, arguments);
            if (!rows) {
                error = messageOf(db, QStringLiteral("the statement could not be prepared"));
                expected = db.lastErrorIsExpected();
                return;
            }
            while (rows->next())
                eachRow(*rows);
            // next() also ends on an error in the middle of the rows.
            if (db.hadError())
                error = messageOf(db, QStringLiteral("reading the rows failed"));
            expected = db.lastErrorIsExpected();
            rows->close();
        });
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    // A statement interrupted on purpose (a newer request came), or a lock the reader waits out
    // by reading again, is no failure to note.
    if (error && !expected)
        SystemLog::write(QStringLiteral("Varnix: A report query failed: %1").arg(*error));
    return error;
}
