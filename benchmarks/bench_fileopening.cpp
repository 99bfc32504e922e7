// Opening database files: looking at a district's file before it is taken (the read-only probe,
// and the recovered private copy a left-over journal asks for), and building and showing the
// tree of a file whose class name is 20 million characters long.

#include "BenchmarkMain.h"
#include "ClassTreeController.h"
#include "ClassTreeHost.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DistrictDatabase.h"
#include "Grade.h"
#include "Instructor.h"
#include "OutlineViewController.h"
#include "PeClass.h"
#include "UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Times the opening of database files in three situations: a plain open and close, an open with a
// journal file lying beside the database, and an open followed by building and reading a tree with
// one huge class name. The first two share a district file of 20 school days, made or reused once
// and kept under its own suffix, while the third generates a small file of its own. They all work
// through the one shared DBContext, so every iteration closes the database before the next opens
// it.
QString districtPath()
{
    static const QString path = [] {
        DistrictDatabase::Shape shape;
        shape.schoolDays = 20;
        return DistrictDatabase::makeOrReuse(DistrictDatabase::defaultPath() + QStringLiteral(".open"), shape).path;
    }();
    return path;
}

void BM_OpenDistrictFile(benchmark::State& state)
{
    const QString path = districtPath();
    for (auto _ : state) {
        if (DBContext::shared().openDatabaseWithFilename(path) != DatabaseOpenCurrentVersion)
            state.SkipWithError("the district file did not open");
        DBContext::shared().closeDatabase();
    }
}
BENCHMARK(BM_OpenDistrictFile)->Unit(benchmark::kMillisecond);

// An empty journal beside the file is enough to take the road through the private copy.
void BM_LookAtDistrictFileWithJournal(benchmark::State& state)
{
    const QString path = districtPath();
    // Against an expected version of 30 the district file counts as newer, which is the result the
    // loop checks for. The 0 set after the loop keeps this value from reaching later benchmarks.
    DBContext::shared().setExpectedVersion(30);
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Opening for writing creates the file with no content, and the inner block closes it
            // before the timer resumes.
            QFile journal(path + QStringLiteral("-wal"));
            journal.open(QIODevice::WriteOnly);
        }
        state.ResumeTiming();
        if (DBContext::shared().openDatabaseWithFilename(path) != DatabaseOpenNewerVersion)
            state.SkipWithError("the district file was not looked at");
        state.PauseTiming();
        // Left in place, the journal would also send BM_OpenDistrictFile, which uses the same
        // path, through the private copy.
        QFile::remove(path + QStringLiteral("-wal"));
        state.ResumeTiming();
    }
    DBContext::shared().setExpectedVersion(0);
}
BENCHMARK(BM_LookAtDistrictFileWithJournal)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenAndShowVeryLongClassName(benchmark::State& state)
{
    QTemporaryDir dir;
    MemoryUserDefaults defaults;
    UserDefaults::setShared(&defaults);
    const QString path = dir.filePath(QStringLiteral("Long.db"));
    {
        DistrictDatabase::Shape shape;
        shape.instructors = 1;
        shape.schoolDays = 0;
        DistrictDatabase::generate(path, shape);
        DatabaseConnection db(path);
        db.open();
        // MIN(rowid) limits the update to a single class, so one long name is read among ordinary
        // ones.
        db.executeUpdate(QStringLiteral("UPDATE PeClass SET PeClassName = ? WHERE rowid = (SELECT MIN(rowid) FROM PeClass)"),
                         {QString(20'000'000, QLatin1Char('C'))});
    }
    ClassTreeHost host;
    for (auto _ : state) {
        DataModel model;
        model.openModelDatabaseFile(path);
        // Declared after the model it points to, so it is destroyed first.
        ClassTreeController tree(&host);
        tree.buildTree(&model);
        OutlineViewController& rows = tree.treeController();
        qsizetype shown = 0;
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QModelIndex instructor = rows.index(i, 0);
            for (int g = 0; g < rows.rowCount(instructor); ++g) {
                const QModelIndex grade = rows.index(g, 0, instructor);
                // Asks for the display text of each class row, as a view would; summing the
                // lengths gives the loop a result that cannot be optimised away.
                for (int c = 0; c < rows.rowCount(grade); ++c)
                    shown += rows.data(rows.index(c, 0, grade), Qt::DisplayRole).toString().size();
            }
        }
        benchmark::DoNotOptimize(shown);
        DBContext::shared().closeDatabase();
    }
    UserDefaults::setShared(nullptr);
}
BENCHMARK(BM_OpenAndShowVeryLongClassName)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
