// A full refill of a report page for the whole district file, as the Reports tab does it on a
// date or selection change: expanding the selection, the query, the rows, the Total rows and the
// table's reset. Each case is timed beside the query alone (query_ms), so the page's own cost
// reads as the difference.

#include "CurrentlySelected.h"
#include "DataModel.h"
#include "DistrictDatabase.h"
#include "Instructor.h"
#include "ReportsController.h"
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

void BM_Refill(benchmark::State& state, ReportPage page, const Range& range, bool totals)
{
    District& district = District::shared();
    CurrentlySelected::shared().setObjects(district.everyone);
    ReportsController controller;
    controller.startDateChanged(range.first.startOfDay());
    controller.endDateChanged(QDateTime(range.last, QTime(23, 59, 59)));
    controller.selectPage(page);
    if (page == ReportPage::WeeklySummary && totals)
        controller.weeklySummaryStudentTotalButton()->setChecked(true);

    qsizetype rows = 0;
    for (auto _ : state) {
        controller.updateReportsWithViewReported(false);
        rows = page == ReportPage::Workouts ? controller.workoutsModel().rowCount()
                                            : controller.weeklySummaryModel().rowCount();
    }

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // In-memory defaults: nothing of the user's is read or written.
    MemoryUserDefaults defaults;
    UserDefaults::setShared(&defaults);
    for (const Range& range : kRanges) {
        const bool wholeYearOfWorkouts = QLatin1String(range.name) == QLatin1String("year");
        if (!wholeYearOfWorkouts)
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
    benchmark::Initialize(&argc, argv);
    District::shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
