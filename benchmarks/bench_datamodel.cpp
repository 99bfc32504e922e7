// The data-model layer at district size: writing a district's year through the layer, storing
// single readings the way the upload tab does, and walking the whole class tree after opening.

#include "BenchmarkMain.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseCreator.h"
#include "DistrictDatabase.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"
#include "Workout.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const DistrictDatabase::Result& district()
{
    static const DistrictDatabase::Result result = DistrictDatabase::makeOrReuse(DistrictDatabase::defaultPath());
    return result;
}

PedometerData sampleReading(int steps)
{
    PedometerData::Fields f;
    f.spm = 5;
    f.step = steps;
    f.mvpa = 900.4;
    f.actTime = 2400.6;
    f.mvpa80 = 300;
    f.mvpa120 = 600;
    f.readTime = QDateTime(QDate(2025, 1, 14), QTime(10, 15, 0));
    return PedometerData(f);
}

// A file with one class of one student, opened as the program's database.
struct SmallFile {
    QTemporaryDir dir;
    DataModel model;
    RosterPtr roster;

    SmallFile()
    {
        const QString path = dir.filePath(QStringLiteral("Small.db"));
        DatabaseCreator::createEmptyDatabaseWithFile(path);
        model.openModelDatabaseFile(path);
        const InstructorPtr instructor = model.newInstructorWithName(QStringLiteral("Teacher"), QString());
        const GradePtr grade = model.newGradeForInstructor(instructor, QStringLiteral("Grade 4"));
        const PeClassPtr peClass = model.newClassInGrade(grade, QStringLiteral("Period 1"), QString());
        roster = model.addStudentToClass(peClass, model.newStudentNamed(QStringLiteral("Ava"), QStringLiteral("Lopez"), QString(), 1));
    }
    ~SmallFile()
    {
        roster.reset();
        model.closeDatabase();
    }
};

// Writing the district file itself: the insert rate of workouts inside day-long transactions.
void BM_GenerateDistrict(benchmark::State& state)
{
    // Written where the other benchmarks find it, so they reuse this file.
    const QString path = DistrictDatabase::defaultPath();
    DistrictDatabase::Result result;
    for (auto _ : state)
        result = DistrictDatabase::generate(path);
    state.counters["workouts"] = double(result.workouts);
    state.counters["rows"] = double(result.rows);
    state.counters["tree_s"] = result.treeSeconds;
    state.counters["workouts_s"] = result.workoutSeconds;
    state.counters["workouts/s"] = result.workoutSeconds > 0 ? result.workouts / result.workoutSeconds : 0;
}

// One reading stored the way the upload tab stores it: its own statement, committed to disk.
void BM_StoreOneReading(benchmark::State& state)
{
    SmallFile file;
    const PedometerData data = sampleReading(4321);
    for (auto _ : state)
        benchmark::DoNotOptimize(file.model.newWorkoutForRoster(file.roster, 5, data, 12));
    state.SetItemsProcessed(state.iterations());
}

// Readings stored in one transaction of 1,000, as a bulk writer would.
void BM_StoreReadingsInTransaction(benchmark::State& state)
{
    SmallFile file;
    const PedometerData data = sampleReading(4321);
    const DatabaseQueuePtr queue = DataModel::currentDBQueue();
    for (auto _ : state) {
        queue->inDatabase([&](DatabaseConnection& db) {
            db.beginTransaction();
            for (int i = 0; i < 1000; ++i)
                benchmark::DoNotOptimize(file.model.newWorkoutForRoster(file.roster, 5, data, 12));
            db.commit();
        });
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

qint64 walkTree(DataModel& model)
{
    qint64 entries = 0;
    for (const InstructorPtr& instructor : model.enumeratorOfInstructors())
        for (const GradePtr& grade : instructor->enumeratorOfGrades())
            for (const PeClassPtr& peClass : grade->peClasses())
                for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
                    benchmark::DoNotOptimize(roster->student()->fullName());
                    ++entries;
                }
    return entries;
}

// Opening the district file and building every object of the tree, as loading the class tree does.
void BM_OpenAndEnumerateTree(benchmark::State& state)
{
    const QString path = district().path;
    qint64 entries = 0;
    for (auto _ : state) {
        DataModel model;
        if (model.openModelDatabaseFile(path) != DatabaseOpenCurrentVersion) {
            state.SkipWithError("the district file did not open");
            return;
        }
        entries = walkTree(model);
        state.PauseTiming();
        model.closeDatabase();
        state.ResumeTiming();
    }
    state.counters["roster_entries"] = double(entries);
}

// Walking the tree again while its objects are live: the queries alone.
void BM_EnumerateLiveTree(benchmark::State& state)
{
    DataModel model;
    if (model.openModelDatabaseFile(district().path) != DatabaseOpenCurrentVersion) {
        state.SkipWithError("the district file did not open");
        return;
    }
    walkTree(model);
    qint64 entries = 0;
    for (auto _ : state)
        entries = walkTree(model);
    state.counters["roster_entries"] = double(entries);
    model.closeDatabase();
}

} // namespace

BENCHMARK(BM_GenerateDistrict)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_StoreOneReading)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_StoreReadingsInTransaction)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenAndEnumerateTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EnumerateLiveTree)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, UnknownArguments::Refuse);
}
