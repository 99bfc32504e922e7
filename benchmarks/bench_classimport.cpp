// Class lists: reading and checking a workbook of 1,000 students, and the import alone of 30,
// 1,000 and 10,000 rows (as read) into an empty class: the students, their roster entries and
// pedometers, and the tree's one refill.

#include "AlertPresenter.h"
#include "BenchmarkMain.h"
#include "ClassTreeController.h"
#include "ClassTreeHost.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseCreator.h"
#include "HeadlessAlertPresenter.h"
#include "ImportClassFromExcel.h"
#include "PeClass.h"
#include "StudentWrapper.h"
#include "XlsxBook.h"
#include "UserDefaults.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Sets the number of students in the workbook, the count the reading benchmark expects back, and
// the middle size of the import benchmark, so all three change together.
constexpr int kRows = 1000;

struct ClassList {
    QTemporaryDir dir;
    // Initialised from dir, so dir must stay declared above it. The folder and the workbook in it
    // are deleted with this object.
    QString path = dir.filePath(QStringLiteral("class.xlsx"));
    ClassList()
    {
        lxw_workbook* book = workbook_new(path.toUtf8().constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const char* headers[] = {"First Name", "Last Name", "Gender", "Pedometer", "Student Number"};
        for (int col = 0; col < 5; ++col)
            worksheet_write_string(sheet, 0, lxw_col_t(col), headers[col], nullptr);
        // Sheet row 0 holds the headings, so students fill rows 1 to 1000. Family names repeat
        // every 97 rows: row 97 gets Family0 and row 98 gets Family1, as row 1 did.
        for (int row = 1; row <= kRows; ++row) {
            worksheet_write_string(sheet, lxw_row_t(row), 0, QStringLiteral("Student%1").arg(row).toUtf8().constData(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(row), 1, QStringLiteral("Family%1").arg(row % 97).toUtf8().constData(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(row), 2, row % 2 ? "F" : "M", nullptr);
            worksheet_write_number(sheet, lxw_row_t(row), 3, row, nullptr);
            worksheet_write_number(sheet, lxw_row_t(row), 4, 100000 + row, nullptr);
        }
        // Closing writes the file to path and frees the book; before this there is no finished
        // workbook to read.
        workbook_close(book);
    }
};

ClassList& classList()
{
    // Built on the first call and kept until the program ends, so repeated runs read the same
    // file.
    static ClassList shared;
    return shared;
}

void BM_ReadClassList(benchmark::State& state)
{
    HeadlessAlertPresenter alerts;
    AlertPresenter::setShared(&alerts);
    for (auto _ : state) {
        const auto rows = ImportClassFromExcel::readClassFromExcel(classList().path);
        if (!rows || rows->size() != kRows)
            state.SkipWithError("the class list was not read");
        benchmark::DoNotOptimize(rows);
    }
    // The shared pointer refers to a local object, so it is cleared before that object goes out of
    // scope.
    AlertPresenter::setShared(nullptr);
}
BENCHMARK(BM_ReadClassList)->Unit(benchmark::kMillisecond);

// The rows a class list of `count` students reads as: every row names its pedometer.
QList<StudentWrapper> classListRows(int count)
{
    QList<StudentWrapper> rows;
    rows.reserve(count);
    // Follows the workbook's pattern, with 1 where the sheet has F and 0 where it has M. Row 98
    // becomes Student98, Family1, 0, "100098", 98, 98.
    for (int row = 1; row <= count; ++row)
        rows << StudentWrapper(QStringLiteral("Student%1").arg(row), QStringLiteral("Family%1").arg(row % 97),
                               row % 2 ? 1 : 0, QString::number(100000 + row), row, row);
    return rows;
}

void BM_ImportClassList(benchmark::State& state)
{
    HeadlessAlertPresenter alerts;
    AlertPresenter::setShared(&alerts);
    MemoryUserDefaults defaults;
    UserDefaults::setShared(&defaults);
    const int count = int(state.range(0));
    const QList<StudentWrapper> rows = classListRows(count);
    int round = 0;
    for (auto _ : state) {
        // Each iteration gets a new database outside the timed part, so every import starts from
        // an empty class.
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("School%1.db").arg(round++));
        DatabaseCreator::createEmptyDatabaseWithFile(path);
        auto model = std::make_unique<DataModel>();
        model->openModelDatabaseFile(path);
        const PeClassPtr peClass = model->newClassInGrade(
            model->newGradeForInstructor(model->newInstructorWithName(QStringLiteral("Pat"), QString()), QStringLiteral("5")),
            QStringLiteral("Gym"), QString());
        ClassTreeHost host;
        auto tree = std::make_unique<ClassTreeController>(&host);
        tree->buildTree(model.get());
        // The import call below names no class; it works on the one selected here.
        tree->selectClass(peClass);
        state.ResumeTiming();

        const bool imported = tree->addStudentsToCurrentClass(rows);

        state.PauseTiming();
        // The class started empty, so its roster count must equal the rows given. SkipWithError
        // does not leave the loop body, so the cleanup below still runs on failure.
        if (!imported || peClass->countOfRosters() != count)
            state.SkipWithError("the class list was not imported");
        // The tree was built on a raw pointer to the model, so it goes first.
        tree.reset();
        model.reset();
        DBContext::shared().closeDatabase();
        CurrentlySelected::shared().clear();
        state.ResumeTiming();
    }
    UserDefaults::setShared(nullptr);
    AlertPresenter::setShared(nullptr);
}
// The count is fixed at three because the library would otherwise repeat until enough timed work
// accumulates, with the untimed setup repeated as well.
BENCHMARK(BM_ImportClassList)->Arg(30)->Arg(kRows)->Arg(XlsxBook::maximumRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
