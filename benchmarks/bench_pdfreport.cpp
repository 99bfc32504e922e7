// A workouts report of 10,000 rows, drawn and written as a PDF the way the Print button does it
// (without the print dialog), and the same report through the print dialog's preview (closed as
// soon as it shows). Reports the time per report, pages per second, the file's size, and the
// resident memory before, at the peak and after the print let go of its pages (before_MB,
// peak_MB, after_MB).

#include "DatabaseConnection.h"
#include "DistrictDatabase.h"
#include "MemoryAround.h"
#include "ModalDialog.h"
#include "ReportBuilder.h"
#include "ReportFonts.h"
#include "PrintService.h"
#include "ReportRowWorkout.h"
#include "SystemLog.h"
#include "WorkoutReport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// Generates a small database in the folder, reads back its roster IDs, and turns their workout
// records into report rows. A database that cannot be opened ends the program through qFatal.
QList<ReportRowWorkout> workoutRows(const QString& folder)
{
    DistrictDatabase::Shape shape;
    shape.instructors = 1;
    shape.gradesPerInstructor = 1;
    shape.classesPerGrade = 2;
    shape.studentsPerClass = 25;
    shape.schoolDays = 200; // 50 roster entries x 200 days = 10,000 workouts
    const QString path = QDir(folder).filePath("workouts.db");
    DistrictDatabase::generate(path, shape);
    const DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(path, SQLITE_OPEN_READWRITE);
    if (!queue)
        qFatal("cannot open %s", qPrintable(path));
    QList<QUuid> ids;
    queue->inDatabase([&ids](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery("SELECT RosterId FROM Roster");
        while (rs && rs->next())
            ids << rs->uuidForColumnIndex(0);
    });
    // The range is far wider than the generated school days, which start on 19 August 2024, so the
    // dates leave no workout out.
    const auto records = WorkoutReport::getWorkoutReportsForRosters(ids, QDate(2000, 1, 1), QDate(2100, 1, 1), queue);
    QList<ReportRowWorkout> rows;
    for (const WorkoutReport& record : records)
        rows.append(ReportRowWorkout(record));
    return rows;
}

ReportBuilderConfig workoutsConfig(const QString& folder)
{
    ReportBuilderConfig config(ReportType::Workouts, QDir(folder).filePath("workoutReport.pdf"));
    for (const auto& [column, width] : QList<std::pair<ReportColumn, int>>{
             {ReportColumn::FirstName, 70}, {ReportColumn::LastName, 70}, {ReportColumn::ClassName, 80},
             {ReportColumn::Date, 45}, {ReportColumn::Time, 45}, {ReportColumn::Steps, 40},
             {ReportColumn::Activity, 45}, {ReportColumn::Mvpa, 40}, {ReportColumn::PedNumber, 30}})
        config.addColumn(column, width);
    return config;
}

const QList<ReportRowWorkout>& tenThousandRows()
{
    static QTemporaryDir folder;
    static const QList<ReportRowWorkout> rows = workoutRows(folder.path());
    return rows;
}

void BM_WorkoutsReport(benchmark::State& state)
{
    QTemporaryDir folder;
    const QList<ReportRowWorkout>& rows = tenThousandRows();
    const ReportBuilderConfig config = workoutsConfig(folder.path());
    int pages = 0;
    {
        MemoryAround memory(state);
        for (auto _ : state) {
            ReportBuilder builder(config, rows);
            if (!builder.writeReport())
                state.SkipWithError("the report could not be written");
            pages = builder.pages().pageCount();
        }
    }
    state.counters["rows"] = double(rows.size());
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_kB"] = double(QFileInfo(config.fileUrl()).size()) / 1024.0;
}
BENCHMARK(BM_WorkoutsReport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole print: the PDF, then the print dialog with its preview of every page, closed as soon
// as it shows (the user cancels).
void BM_WorkoutsPrintPreview(benchmark::State& state)
{
    QTemporaryDir folder;
    const QList<ReportRowWorkout>& rows = tenThousandRows();
    const ReportBuilderConfig config = workoutsConfig(folder.path());
    // The first print dialog of a run loads the printing system for good; that is not the print's.
    rejectNextModalDialog();
    ReportBuilder(config, rows).generateReport();
    int pages = 0;
    {
        MemoryAround memory(state);
        for (auto _ : state) {
            rejectNextModalDialog();
            ReportBuilder builder(config, rows);
            if (!builder.generateReport())
                state.SkipWithError("the report could not be written");
            pages = builder.pages().pageCount();
        }
    }
    state.counters["rows"] = double(rows.size());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WorkoutsPrintPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportFonts::registerFaces();
    // Each report logs its usage event; the benchmark's output is its table.
    ConsoleOutput::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
