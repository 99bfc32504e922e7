// The class tree at district size: building it after a file was opened, re-sorting it, turning
// the upload tab's colouring on and off, opening one class after another, and importing a class
// list into one class.

#include "BenchmarkMain.h"
#include "ClassTreeController.h"
#include "ClassTreeHost.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DistrictDatabase.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "StudentWrapper.h"
#include "UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// The district's tree without its year of workouts: the tree never reads them.
struct District {
    QTemporaryDir dir;
    MemoryUserDefaults defaults;
    ClassTreeHost host;
    DataModel model;
    std::unique_ptr<ClassTreeController> tree;
    QList<PeClassPtr> classes;

    District()
    {
        UserDefaults::setShared(&defaults);
        DistrictDatabase::Shape shape;
        shape.schoolDays = 0;
        const QString path = dir.filePath(QStringLiteral("District.db"));
        DistrictDatabase::generate(path, shape);
        model.openModelDatabaseFile(path);
        tree = std::make_unique<ClassTreeController>(&host);
        tree->buildTree(&model);
        for (const InstructorPtr& instructor : model.enumeratorOfInstructors())
            for (const GradePtr& grade : instructor->enumeratorOfGrades())
                for (const PeClassPtr& peClass : grade->peClasses())
                    classes << peClass;
    }
    ~District()
    {
        tree.reset();
        DBContext::shared().closeDatabase();
        UserDefaults::setShared(nullptr);
    }
};

District& district()
{
    static District shared;
    return shared;
}

void BM_BuildTree(benchmark::State& state)
{
    District& d = district();
    for (auto _ : state)
        d.tree->buildTree(&d.model);
    state.counters["rosterEntries"] = double(DistrictDatabase::Shape().rosterEntries());
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_UpdateSort(benchmark::State& state)
{
    District& d = district();
    qint64 order = 0;
    for (auto _ : state) {
        d.tree->setTreeSortOrder(order);
        order = 1 - order;
    }
}
BENCHMARK(BM_UpdateSort)->Unit(benchmark::kMillisecond);

void BM_ColoringSwitch(benchmark::State& state)
{
    District& d = district();
    bool on = true;
    for (auto _ : state) {
        d.tree->setShouldColorStudents(on);
        on = !on;
    }
}
BENCHMARK(BM_ColoringSwitch)->Unit(benchmark::kMillisecond);

void BM_SelectClass(benchmark::State& state)
{
    District& d = district();
    int next = 0;
    for (auto _ : state) {
        d.tree->selectClass(d.classes.at(next));
        next = (next + 1) % int(d.classes.size());
    }
}
BENCHMARK(BM_SelectClass)->Unit(benchmark::kMicrosecond);

// Each iteration adds a class list of 30 new students to the first class (the file grows).
void BM_ImportClassList(benchmark::State& state)
{
    District& d = district();
    QList<StudentWrapper> rows;
    for (int i = 0; i < 30; ++i)
        rows << StudentWrapper(QStringLiteral("Imported%1").arg(i), QStringLiteral("Row"), 2, QString(), 0, i);
    for (auto _ : state) {
        state.PauseTiming();
        d.tree->selectClass(d.classes.first());
        state.ResumeTiming();
        d.tree->addStudentsToCurrentClass(rows);
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}
BENCHMARK(BM_ImportClassList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
