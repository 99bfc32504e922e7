// Every report statement on a district-sized database: one class, one grade and the whole file,
// over one week and over a school year. Each case also runs the same statement, with the same
// values written in, through the sqlite3 command-line shell on the same file, so the program's
// cost reads as a ratio to SQLite's own (shell_ms, ratio). VARNIX_BENCH_SQL_DIR names a folder
// that receives each case's statement as the shell ran it (<case>.sql), for comparing results
// or plans by hand.

#include "DatabaseConnection.h"
#include "DistrictDatabase.h"
#include "PhysActReport.h"
#include "ReportQuery.h"
#include "SummaryReport.h"
#include "WorkoutReport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Registers thirty cases, one for each pairing of five queries, three roster scopes and two date
// ranges, and runs them against one shared District. main builds that District before the cases
// run, so opening the file and timing the shell's baseline fall outside every measurement. A case
// times runQuery in the benchmark loop, then asks statementFor for the matching statement, has
// inlined turn it into plain SQL and gives that to runShell. Cases find their scope and range by
// position, so the order in which District fills its vectors must match the name arrays in
// registerAll.
QString districtDatabasePath();

struct Scope {
    QString name;
    QList<QUuid> rosterIds;
};

struct Range {
    QString name;
    QDate first;
    QDate last;
};

class District {
public:
    static District& shared()
    {
        static District district;
        return district;
    }

    DatabaseQueuePtr queue;
    QString path;
    std::vector<Scope> scopes;
    std::vector<Range> ranges;
    // Cost of starting the shell, opening the file and running a trivial statement, subtracted
    // from each case's shell time. It is -1 when no sqlite3 executable is found.
    double shellBaselineMs = 0;

private:
    District()
    {
        path = districtDatabasePath();
        // Without SQLITE_OPEN_CREATE among the flags, SQLite does not make an empty database at a
        // wrong path.
        queue = DatabaseQueue::databaseQueueWithPath(path, SQLITE_OPEN_READWRITE);
        if (!queue)
            qFatal("cannot open %s", qPrintable(path));
        queue->inDatabase([this](DatabaseConnection& db) {
            // A query that yields no result set gives an empty list, because the loop tests the
            // pointer before it steps.
            auto ids = [&db](const QString& sql) {
                QList<QUuid> list;
                ResultSetPtr rs = db.executeQuery(sql);
                while (rs && rs->next())
                    list << rs->uuidForColumnIndex(0);
                return list;
            };
            // The class with the most roster entries stands for the class scope.
            scopes.push_back({"class", ids("SELECT RosterId FROM Roster WHERE PeClassId = "
                                           "(SELECT PeClassId FROM Roster GROUP BY PeClassId ORDER BY COUNT(*) DESC LIMIT 1)")});
            // GradeId is a column of PeClass, hence the join. The grade is chosen by its number of
            // roster entries, not by its number of classes.
            scopes.push_back({"grade", ids("SELECT RosterId FROM Roster JOIN PeClass ON PeClass.PeClassId = Roster.PeClassId "
                                           "WHERE GradeId = (SELECT GradeId FROM PeClass JOIN Roster ON "
                                           "Roster.PeClassId = PeClass.PeClassId GROUP BY GradeId ORDER BY COUNT(*) DESC LIMIT 1)")});
            scopes.push_back({"all", ids("SELECT RosterId FROM Roster")});
            // On an empty table MIN and MAX still return one row, holding NULLs, so next()
            // succeeds and only the date check below notices that there are no workouts.
            ResultSetPtr span = db.executeQuery("SELECT MIN(ReadTime), MAX(ReadTime) FROM Workout");
            QDate first, last;
            if (span && span->next()) {
                first = QDate::fromString(span->stringForColumnIndex(0).left(10), "yyyy-MM-dd");
                last = QDate::fromString(span->stringForColumnIndex(1).left(10), "yyyy-MM-dd");
            }
            if (!first.isValid() || !last.isValid())
                qFatal("the district file holds no workouts");
            // A Monday-to-Sunday week in the middle of the year.
            QDate monday = first.addDays(first.daysTo(last) / 2);
            // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday moves by 1 - 3 = -2
            // days, a Sunday by -6, a Monday not at all.
            monday = monday.addDays(1 - monday.dayOfWeek());
            ranges.push_back({"week", monday, monday.addDays(6)});
            ranges.push_back({"year", first, last});
        });
        // Needs path, which is set at the top of the constructor, since runShell hands it to the
        // shell.
        shellBaselineMs = runShell(QStringLiteral("SELECT 1;"));
    }

public:
    // Wall time of one shell run of the script, the best of three.
    double runShell(const QString& sql) const
    {
        static const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            return -1;
        double best = -1;
        for (int i = 0; i < 3; ++i) {
            QProcess process;
            QElapsedTimer timer;
            // Started before the process, so each run includes the shell's start-up, which the
            // baseline later takes out.
            timer.start();
            process.start(shell, {QStringLiteral("-batch"), path});
            // The shell still produces every row but discards the output, so no time goes into
            // sending rows back through a pipe.
            process.write((QStringLiteral(".output /dev/null\n") + sql + QStringLiteral("\n.quit\n")).toUtf8());
            process.closeWriteChannel();
            // -1 lifts QProcess's default limit of 30 seconds, which a long scan could exceed.
            process.waitForFinished(-1);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (best < 0 || ms < best)
                best = ms;
        }
        return best;
    }
};

// The statement with its bound values written in as SQL literals, for the shell.
QString inlined(const ReportStatement& statement)
{
    // Replaces question marks from left to right with the arguments in order; any left over once
    // the arguments run out are copied as they stand. A question mark inside a quoted literal
    // would also use up an argument, so the SQL must not hold one there.
    QString out;
    int next = 0;
    for (QChar c : statement.sql) {
        if (c != QLatin1Char('?') || next >= statement.arguments.size()) {
            out += c;
            continue;
        }
        const QVariant& value = statement.arguments.at(next++);
        // A UUID becomes a blob literal of its 16 bytes, 32 hex digits. Any other value, numbers
        // included, becomes quoted text with its quotes doubled: O'Brien is written 'O''Brien'.
        if (value.metaType() == QMetaType::fromType<QUuid>())
            out += QStringLiteral("X'") + QString::fromLatin1(value.toUuid().toRfc4122().toHex()) + QLatin1Char('\'');
        else
            out += QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    return out + QLatin1Char(';');
}

// A new value needs a branch in both statementFor and runQuery, naming the same report, or the
// ratio would compare two different statements.
enum class Query { Weekly, Monthly, Class, Workouts, PhysAct };

// The statement exactly as the query runs it, the choice of workout access included.
ReportStatement statementFor(Query query, const Scope& scope, const Range& range, const DatabaseQueuePtr& queue)
{
    const QList<QUuid>& ids = scope.rosterIds;
    // The access depends on the number of roster entries, so it is worked out anew for each scope.
    const WorkoutAccess access = ReportQuery::workoutAccess(queue, ids.size());
    switch (query) {
    case Query::Weekly: return SummaryReport::statement(SummaryTimeFrameWeekly, ids, range.first, range.last, access);
    case Query::Monthly: return SummaryReport::statement(SummaryTimeFrameMonthly, ids, range.first, range.last, access);
    case Query::Class: return SummaryReport::statement(SummaryTimeFrameClass, ids, range.first, range.last, access);
    case Query::Workouts: return WorkoutReport::statement(ids, range.first, range.last, access);
    case Query::PhysAct: return PhysActReport::statement(ids, range.first, range.last, access);
    }
    return {};
}

qsizetype runQuery(Query query, const Scope& scope, const Range& range, const DatabaseQueuePtr& queue)
{
    switch (query) {
    case Query::Weekly:
        return SummaryReport::getWeeklySummaryReportForRosters(scope.rosterIds, range.first, range.last, queue).size();
    case Query::Monthly:
        return SummaryReport::getMonthlySummaryReportForRosters(scope.rosterIds, range.first, range.last, queue).size();
    case Query::Class:
        return SummaryReport::getClassSummaryReportForRosters(scope.rosterIds, range.first, range.last, queue).size();
    case Query::Workouts:
        return WorkoutReport::getWorkoutReportsForRosters(scope.rosterIds, range.first, range.last, queue).size();
    case Query::PhysAct:
        return PhysActReport::getPhysActReportForRosters(scope.rosterIds, range.first, range.last, queue).size();
    }
    return 0;
}

void keepStatement(const std::string& caseName, const QString& sql)
{
    const QString dir = qEnvironmentVariable("VARNIX_BENCH_SQL_DIR");
    if (dir.isEmpty())
        return;
    // Slashes would name subfolders, so weekly/class/week is kept as weekly_class_week.sql.
    QFile file(QDir(dir).filePath(QString::fromStdString(caseName).replace(QLatin1Char('/'), QLatin1Char('_'))
                                  + QStringLiteral(".sql")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(sql.toUtf8());
}

void BM_Report(benchmark::State& state, const std::string& caseName, Query query, int scopeIndex, int rangeIndex)
{
    District& district = District::shared();
    const Scope& scope = district.scopes.at(scopeIndex);
    const Range& range = district.ranges.at(rangeIndex);
    qsizetype rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        rows = runQuery(query, scope, range, district.queue);
        benchmark::DoNotOptimize(rows);
    }
    // A mean taken by hand, because the ratio needs it inside the case. It is read before the
    // shell runs; the lower bound of 1 avoids a division by zero.
    const double ourMs = double(timer.nsecsElapsed()) / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["rows"] = double(rows);
    state.counters["rosters"] = double(scope.rosterIds.size());
    state.counters["scan"] = ReportQuery::workoutAccess(district.queue, scope.rosterIds.size()) == WorkoutAccess::ByScan;
    const QString shellSql = inlined(statementFor(query, scope, range, district.queue));
    keepStatement(caseName, shellSql);
    // With a shell run of 130 ms and a baseline of 5 ms, shell_ms is 125, and a mean of 250 ms
    // gives a ratio of 2. Without a shell, -1 - (-1) is 0 and both counters are left out.
    const double shellMs = district.runShell(shellSql) - district.shellBaselineMs;
    if (shellMs > 0) {
        state.counters["shell_ms"] = shellMs;
        state.counters["ratio"] = ourMs / shellMs;
    }
}

void registerAll()
{
    const std::pair<const char*, Query> queries[] = {{"weekly", Query::Weekly},
                                                     {"monthly", Query::Monthly},
                                                     {"class_summary", Query::Class},
                                                     {"workouts", Query::Workouts},
                                                     {"physical_activity", Query::PhysAct}};
    const char* scopes[] = {"class", "grade", "all"};
    const char* ranges[] = {"week", "year"};
    for (const auto& [name, query] : queries)
        for (int s = 0; s < 3; ++s)
            for (int r = 0; r < 2; ++r) {
                const std::string caseName = QStringLiteral("%1/%2/%3").arg(name, scopes[s], ranges[r]).toStdString();
                // Everything is captured by value because the lambda runs after registerAll has
                // returned and its locals are gone.
                benchmark::RegisterBenchmark(caseName.c_str(), [caseName, query = query, s, r](benchmark::State& state) {
                    BM_Report(state, caseName, query, s, r);
                })->Unit(benchmark::kMillisecond);
            }
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    District::shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

namespace {
QString districtDatabasePath()
{
    // VARNIX_DISTRICT_DB names another file, for runs that must not share the default one.
    const QString chosen = qEnvironmentVariable("VARNIX_DISTRICT_DB");
    const DistrictDatabase::Result district =
        DistrictDatabase::makeOrReuse(chosen.isEmpty() ? DistrictDatabase::defaultPath() : chosen);
    // Goes to stderr, apart from the results on standard output, and only when the file was newly
    // written.
    if (district.built)
        fprintf(stderr, "district file written in %.1f s (%lld workouts)\n",
                district.treeSeconds + district.workoutSeconds, (long long)district.workouts);
    return district.path;
}
}
