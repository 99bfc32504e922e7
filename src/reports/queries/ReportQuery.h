#pragma once

#include "DatabaseQueue.h"
#include "ReportQueryResult.h"
#include "ReportStatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <functional>
#include <optional>

class ResultSet;

// What the three report statements share: the roster list, the day bounds, the averages and
// running a statement on the queue.
class ReportQuery {
public:
    // Appends "?," per roster id to the fragment (binding the ids in the same order), drops the
    // last character and closes the list with ") ".
    static QString rosterList(const QString& fragment, const QList<QUuid>& rosterIds,
                              QVariantList& arguments);

    // The lower and upper bound texts for the chosen local days: the first day and the day after
    // the last, as "yyyy-MM-dd". Compared strictly with stored "yyyy-MM-dd HH:mm:ss" read times,
    // they keep exactly the workouts of the chosen days, midnight of the first day included.
    static QString lowerBound(const QDate& firstDay);
    static QString upperBound(const QDate& lastDay);

    // ByScan when the selection holds an eighth or more of the file's roster entries.
    static WorkoutAccess workoutAccess(const DatabaseQueuePtr& queue, qsizetype selectedRosters);
    // Tests fix the choice to check that both ways give the same rows; nothing restores the rule.
    static void setWorkoutAccessOverride(std::optional<WorkoutAccess> access);

    // total / days rounded half away from zero; 0 when there are no days.
    static qint64 average(qint64 total, qint64 days);
    static qint32 clampToInt32(qint64 value);
    // sum + value, stopping at the limits of 64 bits instead of overflowing.
    static qint64 addSaturated(qint64 sum, qint64 value);

    // Runs the statement in one block on the queue and makes one record per row. No queue (no
    // database open) gives an empty result; a statement that fails is logged with SQLite's
    // message and comes back as a failure.
    template <typename Record>
    static ReportQueryResult<Record> run(const DatabaseQueuePtr& queue, const QString& sql,
                                         const QVariantList& arguments,
                                         const std::function<Record(const ResultSet&)>& make)
    {
        QList<Record> records;
        const std::optional<QString> error =
            execute(queue, sql, arguments, [&](const ResultSet& row) { records.append(make(row)); });
        if (error)
            return ReportQueryResult<Record>::failure(*error);
        return ReportQueryResult<Record>(std::move(records));
    }

    // Runs the statement and makes each record from its row, the record's Columns (looked up on
    // the first row) and any further constructor arguments.
    template <typename Record, typename... Extra>
    static ReportQueryResult<Record> runRecords(const DatabaseQueuePtr& queue, const ReportStatement& statement,
                                                const Extra&... extra)
    {
        std::optional<typename Record::Columns> columns;
        return run<Record>(queue, statement.sql, statement.arguments, [&](const ResultSet& row) {
            if (!columns)
                columns.emplace(row);
            return Record(row, *columns, extra...);
        });
    }

    // The inner statement of the physical-activity report: one row per group of innerGroupBy
    // (student and day) with that day's sums, between the chosen days and for the given roster
    // entries. Binds the two bounds, then the roster ids.
    static QString dailyTotals(const QString& innerGroupBy, const QList<QUuid>& rosterIds, const QDate& firstDay,
                               const QDate& lastDay, WorkoutAccess access, QVariantList& arguments);
    // The outer select's columns up to the start date.
    static QString totalsColumns();

    // Nothing on success, else the error message.
    static std::optional<QString> execute(const DatabaseQueuePtr& queue, const QString& sql,
                           const QVariantList& arguments,
                           const std::function<void(const ResultSet&)>& eachRow);
};
