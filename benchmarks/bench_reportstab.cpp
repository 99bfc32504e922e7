// A full refill of a report page for the whole district file, as the Reports tab does it on a
// date or selection change: expanding the selection, the query and the rows on the page's
// worker, the Total rows, the hand-over and the table's reset, until the rows show. Each case is
// timed beside the query alone (query_ms), so the page's own cost reads as the difference, and
// reports the resident memory at its peak through the refills (peak_MB) and after them.

#include "CurrentlySelected.h"
#include "DataModel.h"
#include "DistrictDatabase.h"
#include "Instructor.h"
#include "MemoryAround.h"
#include "ModalDialog.h"
#include "ReportsController.h"
#include "ResidentMemory.h"
#include "UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <memory>

namespace {

struct Range {
    const char* name;
    QDate first;
    QDate last;
};

// The district's school year starts on 19 August 2024.
const Range kRanges[] = {
    {"week", QDate(2024, 9, 2), QDate(2024, 9, 8)},
    {"month", QDate(2024, 9, 1), QDate(2024, 9, 30)},
    {"year", QDate(2024, 8, 1), QDate(2025, 7, 31)},
};

struct District {
    static District& shared()
    {
        static District district;
        return district;
    }
    std::unique_ptr<DataModel> model;
    QList<ModelObjectPtr> everyone;

private:
    District()
    {
        const QString chosen = qEnvironmentVariable("VARNIX_DISTRICT_DB");
        const DistrictDatabase::Result file =
            DistrictDatabase::makeOrReuse(chosen.isEmpty() ? DistrictDatabase::defaultPath() : chosen);
        model = std::make_unique<DataModel>();
        if (model->openModelDatabaseFile(file.path) != 1) {
            fprintf(stderr, "the district file could not be opened: %s\n", qPrintable(file.path));
            return;
        }
        for (const InstructorPtr& instructor : model->enumeratorOfInstructors())
            everyone.append(instructor);
    }
};

// Until the page that shows has its rows.
void waitForRows(ReportsController& controller)
{
    while (controller.isRefilling())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The page over the whole district and the range, filled once.
void fillPage(ReportsController& controller, ReportPage page, const Range& range, bool totals)
{
    CurrentlySelected::shared().setObjects(District::shared().everyone);
    // The end date first: set the other way round, the set-up would read from the start date
    // to today, most of the file.
    controller.endDateChanged(QDateTime(range.last, QTime(23, 59, 59)));
    controller.startDateChanged(range.first.startOfDay());
    controller.selectPage(page);
    if (page == ReportPage::WeeklySummary && totals)
        controller.weeklySummaryStudentTotalButton()->setChecked(true);
    controller.updateReportsWithViewReported(false);
    waitForRows(controller);
}

void BM_Refill(benchmark::State& state, ReportPage page, const Range& range, bool totals)
{
    District& district = District::shared();
    ReportsController controller;
    fillPage(controller, page, range, totals);
    ResidentMemory::restartPeak();

    qsizetype rows = 0;
    for (auto _ : state) {
        controller.updateReportsWithViewReported(false);
        waitForRows(controller);
        rows = page == ReportPage::Workouts ? controller.workoutsModel().rowCount()
                                            : controller.weeklySummaryModel().rowCount();
    }
    state.counters["peak_MB"] = ResidentMemory::peakMegabytes();
    state.counters["rss_MB"] = ResidentMemory::nowMegabytes();

    // The query alone, over the same entries and days.
    const QList<RosterPtr> rosters = ReportsController::getAllRostersFromSelection(district.everyone).rosters();
    QElapsedTimer timer;
    timer.start();
    const int repeats = 3;
    for (int i = 0; i < repeats; ++i) {
        if (page == ReportPage::Workouts)
            benchmark::DoNotOptimize(DataModel::getWorkoutReportsForRosters(rosters, range.first, range.last).size());
        else
            benchmark::DoNotOptimize(DataModel::getWeeklySummariesForRosters(rosters, range.first, range.last).size());
    }
    state.counters["query_ms"] = double(timer.nsecsElapsed()) / 1e6 / repeats;
    state.counters["rows"] = double(rows);
    state.counters["rosters"] = double(rosters.size());
}

// Ctrl+P on a filled page: the PDF, then the print dialog's preview of every page, which the user
// closes. Resident memory before, at the peak, and after the print ended.
void BM_Print(benchmark::State& state, ReportPage page, const Range& range)
{
    ReportsController controller;
    fillPage(controller, page, range, false);
    {
        MemoryAround memory(state);
        for (auto _ : state) {
            rejectNextModalDialog();
            controller.printAction();
        }
    }
    state.counters["rows"] = double(controller.weeklySummaryModel().rowCount());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // In-memory defaults: nothing of the user's is read or written.
    MemoryUserDefaults defaults;
    UserDefaults::setShared(&defaults);
    for (const Range& range : kRanges) {
        benchmark::RegisterBenchmark((std::string("workouts/all/") + range.name).c_str(),
                                     [&range](benchmark::State& s) { BM_Refill(s, ReportPage::Workouts, range, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("weekly/all/") + range.name).c_str(),
                                     [&range](benchmark::State& s) { BM_Refill(s, ReportPage::WeeklySummary, range, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("weekly_totals/all/") + range.name).c_str(),
                                     [&range](benchmark::State& s) { BM_Refill(s, ReportPage::WeeklySummary, range, true); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("print/weekly/all/year",
                                 [](benchmark::State& s) { BM_Print(s, ReportPage::WeeklySummary, kRanges[2]); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    District::shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
