#include "CurrentlySelected.h"
#include "DataModel.h"
#include "DateField.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "DatabaseQueue.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "RecordingPrintService.h"
#include "ReportsController.h"
#include "ReportsHost.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The shell as the date fields reach it: every date goes straight back to the controller.
struct LoopbackHost final : ReportsHost {
    ReportsController* controller = nullptr;
    QWidget* window() const override { return nullptr; }
    void startDateChanged(const QDateTime& date) override { controller->startDateChanged(date); }
    void endDateChanged(const QDateTime& date) override { controller->endDateChanged(date); }
    void openDatesPickerPopover(QWidget*) override {}
};

} // namespace

// The Reports tab reads its pages on workers: the window goes on meanwhile, a newer request
// cancels an older one, a date choice reads once, and a write on the window's connection never
// waits on a reader's lock. Ann has three workouts (two in the first week), Bob one.
class TestReportRefills : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowGoesOnWhileALockedFileIsRead();
    void newerRequestCancelsTheOlder();
    void leavingTheTabCancels();
    void oneRefillPerDateRangeChoice();
    void steppedDateRefillsOncePerPause();
    void treeMoveDuringASlowRefill();
    void sortHoldsThroughRefills();
    void headerClickedDuringABackgroundSort_data();
    void headerClickedDuringABackgroundSort();

private:
    void settle();
    void setRange(const QDate& first, const QDate& last);
    // Another program's lock on the file, taken and let go behind the program's connections.
    void lockFile();
    void unlockFile();
    int rowsShown() const { return m_controller->workoutsModel().rowCount(); }
    QStringList gradesShown() const;
    QList<int> stepsShown() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<DataModel> m_model;
    LoopbackHost m_host;
    std::unique_ptr<ReportsController> m_controller;
    QString m_path;
    sqlite3* m_locker = nullptr;
    InstructorPtr m_instructor;
    GradePtr m_grade, m_otherGrade;
    PeClassPtr m_class;
    RosterPtr m_ann, m_bob;
};

void TestReportRefills::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_path = QDir(m_env->documents()).filePath("Varnix.db");
    QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(m_path));
    m_model = std::make_unique<DataModel>();
    QCOMPARE(m_model->openModelDatabaseFile(m_path), qint64(1));
    m_instructor = m_model->newInstructorWithName("Smith", "1");
    m_grade = m_model->newGradeForInstructor(m_instructor, "Grade 3");
    m_otherGrade = m_model->newGradeForInstructor(m_instructor, "Grade 4");
    m_class = m_model->newClassInGrade(m_grade, "Blue Class", "");
    m_ann = m_model->addStudentToClass(m_class, m_model->newStudentNamed("Ann", "Alpha", "S1", 1));
    m_bob = m_model->addStudentToClass(m_class, m_model->newStudentNamed("Bob", "Beta", "S2", 0));
    QVERIFY(m_ann && m_bob);
    const auto reading = [](const QString& readTime, int steps) {
        PedometerData::Fields fields;
        fields.step = steps;
        fields.readTime = readTime;
        return PedometerData(fields);
    };
    QVERIFY(m_model->newWorkoutForRoster(m_ann, 5, reading("2015-03-02 10:00:00", 600), 7));
    QVERIFY(m_model->newWorkoutForRoster(m_ann, 5, reading("2015-03-03 10:00:00", 400), 7));
    QVERIFY(m_model->newWorkoutForRoster(m_ann, 5, reading("2015-03-09 08:00:00", 300), 7));
    QVERIFY(m_model->newWorkoutForRoster(m_bob, 5, reading("2015-03-03 11:00:00", 200), 0));
    m_controller = std::make_unique<ReportsController>(&m_host);
    m_host.controller = m_controller.get();
    CurrentlySelected::shared().setObjects({m_ann, m_bob});
    setRange(QDate(2015, 3, 1), QDate(2015, 3, 14));
    QCOMPARE(rowsShown(), 4);
}

void TestReportRefills::cleanup()
{
    unlockFile();
    m_controller.reset();
    CurrentlySelected::shared().clear();
    m_ann.reset(), m_bob.reset(), m_class.reset(), m_grade.reset(), m_otherGrade.reset(), m_instructor.reset();
    m_model->closeDatabase();
    m_model.reset();
    m_env.reset();
}

void TestReportRefills::settle()
{
    m_env->scheduler.runDue();
    QVERIFY(QTest::qWaitFor([this] { return !m_controller->isRefilling(); }, 30000));
}

void TestReportRefills::setRange(const QDate& first, const QDate& last)
{
    m_controller->startDateChanged(first.startOfDay());
    m_controller->endDateChanged(QDateTime(last, QTime(23, 59, 59)));
    settle();
}

void TestReportRefills::lockFile()
{
    QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &m_locker, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(m_locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
}

void TestReportRefills::unlockFile()
{
    if (!m_locker)
        return;
    sqlite3_exec(m_locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_locker);
    m_locker = nullptr;
}

QStringList TestReportRefills::gradesShown() const
{
    QStringList grades;
    for (const ReportRowWorkout& row : m_controller->workoutsModel().rows())
        grades << row.gradeName();
    grades.removeDuplicates();
    return grades;
}

void TestReportRefills::windowGoesOnWhileALockedFileIsRead()
{
    RecordingPrintService printer;
    lockFile();
    m_controller->updateReportsWithViewReported(false);
    ReportPageView& page = m_controller->page(ReportPage::Workouts);
    QVERIFY(m_controller->isRefilling(ReportPage::Workouts));
    QVERIFY(page.isBusy());
    // The window's event loop turns while the worker waits for the file.
    int turns = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&turns] { ++turns; });
    tick.start(1);
    QVERIFY(QTest::qWaitFor([&turns] { return turns >= 20; }, 10000));
    QVERIFY(m_controller->isRefilling(ReportPage::Workouts));
    // Neither Print nor Delete acts on rows that are being replaced.
    m_controller->printAction();
    QCOMPARE(printer.requests.size(), 0);
    page.table()->selectRow(0);
    m_controller->deletePressed();
    QVERIFY(m_env->alerts.shown.isEmpty());

    unlockFile();
    settle();
    QCOMPARE(rowsShown(), 4);
    QVERIFY(!page.isBusy());
    QVERIFY(page.message().isEmpty());
    QVERIFY(m_env->alerts.shown.isEmpty());
}

void TestReportRefills::newerRequestCancelsTheOlder()
{
    QList<int> resets;
    connect(&m_controller->workoutsModel(), &QAbstractItemModel::modelReset, this,
            [this, &resets] { resets << rowsShown(); });
    lockFile();
    // The older request: Ann's and Bob's workouts from 3 March.
    m_controller->startDateChanged(QDate(2015, 3, 3).startOfDay());
    m_env->scheduler.runDue();
    QVERIFY(m_controller->isRefilling(ReportPage::Workouts));
    // The newer one: Bob alone. The old rows stay until it comes.
    CurrentlySelected::shared().setObjects({m_bob});
    m_controller->updateReportsWithViewReported(false);
    QCOMPARE(rowsShown(), 4);
    // The older reading gives up while the file is still locked.
    QVERIFY(QTest::qWaitFor([this] { return m_controller->readersRunning() == 1; }, 10000));
    QVERIFY(m_controller->isRefilling(ReportPage::Workouts));

    unlockFile();
    settle();
    QCOMPARE(resets, QList<int>{1});
    QCOMPARE(m_controller->workoutsModel().rowAt(0).studentFirstname(), QStringLiteral("Bob"));
    QVERIFY(QTest::qWaitFor([this] { return m_controller->readersRunning() == 0; }, 10000));
}

void TestReportRefills::leavingTheTabCancels()
{
    m_controller->view()->show();
    lockFile();
    m_controller->updateReportsWithViewReported(false);
    QVERIFY(m_controller->isRefilling());
    m_controller->view()->hide();
    QVERIFY(!m_controller->isRefilling());
    QVERIFY(!m_controller->page(ReportPage::Workouts).isBusy());
    QVERIFY(QTest::qWaitFor([this] { return m_controller->readersRunning() == 0; }, 10000));
    QCOMPARE(rowsShown(), 4);
}

void TestReportRefills::oneRefillPerDateRangeChoice()
{
    QSignalSpy refills(m_controller.get(), &ReportsController::refillingChanged);
    // The date-range dialog's OK: a start date, then the end of today.
    m_controller->startDateChanged(QDate(2015, 3, 8).startOfDay());
    m_controller->endDateChanged(QDateTime(QDate(2015, 3, 14), QTime(23, 59, 59)));
    settle();
    QCOMPARE(refills.count(), 2);
    QCOMPARE(refills.at(0).at(0).toBool(), true);
    QCOMPARE(refills.at(1).at(0).toBool(), false);
    QCOMPARE(rowsShown(), 1);
}

void TestReportRefills::steppedDateRefillsOncePerPause()
{
    QSignalSpy refills(m_controller.get(), &ReportsController::refillingChanged);
    DateField* start = m_controller->datePickers()->startDatePicker();
    const QDate before = start->date();
    // Four arrow steps, 100 ms apart: no refill yet.
    for (int step = 0; step < 4; ++step) {
        start->stepBy(1);
        m_env->scheduler.advance(std::chrono::milliseconds(100));
    }
    const QDate stepped = start->date();
    QVERIFY(stepped > before);
    QCOMPARE(refills.count(), 0);
    QCOMPARE(rowsShown(), 4);
    // The pause: one refill, for the date stepped to.
    m_env->scheduler.advance(std::chrono::milliseconds(300));
    settle();
    QCOMPARE(refills.count(), 2);
    QCOMPARE(m_controller->startDate()->date(), stepped);
    QCOMPARE(rowsShown(), 1);
}

void TestReportRefills::treeMoveDuringASlowRefill()
{
    // Enough of Ann's workouts for the reading to take a while.
    DataModel::currentDBQueue()->inDatabase([this](DatabaseConnection& db) {
        QVERIFY(db.executeUpdate(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600000) "
            "INSERT INTO Workout (WorkoutId, RosterId, Steps, SPM, MVPA, ActiveTime, ReadTime, Modified) "
            "SELECT randomblob(16), ?, i % 1000, 5, 60, 120, datetime('2015-03-10 00:00:00', '+' || (i % 80000) || ' seconds'), 1 FROM n",
            {QVariant::fromValue(m_ann->rosterId())}));
        // Without the gate the write below would meet the reader's lock and fail at once.
        sqlite3_busy_timeout(db.handle(), 0);
    });
    m_controller->updateReportsWithViewReported(false);
    ReportPageView& page = m_controller->page(ReportPage::Workouts);
    // Rows are coming: the reader's statement is open.
    QVERIFY(QTest::qWaitFor([&page] { return page.busyText().contains(QLatin1Char('0')); }, 30000));
    QVERIFY(m_controller->isRefilling(ReportPage::Workouts));

    // A class moved to another grade in the tree.
    m_class->setGrade(m_otherGrade);
    qint64 stored = 0;
    DataModel::currentDBQueue()->inDatabase([this, &stored](DatabaseConnection& db) {
        ResultSetPtr rows = db.executeQuery("SELECT COUNT(*) FROM PeClass WHERE GradeId = ?", {m_otherGrade->gradeId()});
        if (rows && rows->next())
            stored = rows->longForColumnIndex(0);
    });
    QCOMPARE(stored, qint64(1));
    QCOMPARE(m_class->grade(), m_otherGrade);

    // The page reads again after the write, and shows the class under its new grade.
    QVERIFY(QTest::qWaitFor([this] { return m_controller->isRefilling(ReportPage::Workouts); }, 10000));
    settle();
    QCOMPARE(rowsShown(), 600004);
    QCOMPARE(gradesShown(), QStringList{"Grade 4"});
    QVERIFY(page.message().isEmpty());
}

QList<int> TestReportRefills::stepsShown() const
{
    QList<int> steps;
    const ReportSortProxy* proxy = m_controller->page(ReportPage::Workouts).proxy();
    for (int row : proxy->arrangedSourceRows())
        steps << m_controller->workoutsModel().rowAt(row).steps();
    return steps;
}

void TestReportRefills::sortHoldsThroughRefills()
{
    QTableView* table = m_controller->page(ReportPage::Workouts).table();
    const int steps = m_controller->page(ReportPage::Workouts).columnIndex(
        ReportPageColumns::identifier(ReportPage::Workouts, QStringLiteral("Steps")));
    table->sortByColumn(steps, Qt::AscendingOrder);
    settle();
    QCOMPARE(stepsShown(), (QList<int>{200, 300, 400, 600}));
    // A refill comes back sorted as the header shows.
    setRange(QDate(2015, 3, 3), QDate(2015, 3, 14));
    QCOMPARE(stepsShown(), (QList<int>{200, 300, 400}));
    // A header clicked while the rows are read: they come sorted that way.
    lockFile();
    m_controller->updateReportsWithViewReported(false);
    table->sortByColumn(steps, Qt::DescendingOrder);
    QVERIFY(m_controller->isRefilling(ReportPage::Workouts));
    unlockFile();
    settle();
    QCOMPARE(stepsShown(), (QList<int>{400, 300, 200}));
}

void TestReportRefills::headerClickedDuringABackgroundSort_data()
{
    QTest::addColumn<QString>("firstColumn");
    QTest::addColumn<int>("firstOrder");
    // The second click: a column and order, or no column when the sort is cleared.
    QTest::addColumn<QString>("thenColumn");
    QTest::addColumn<int>("thenOrder");
    QTest::newRow("same column, other order") << "Steps" << int(Qt::AscendingOrder) << "Steps" << int(Qt::DescendingOrder);
    QTest::newRow("another column") << "Date" << int(Qt::DescendingOrder) << "Steps" << int(Qt::AscendingOrder);
    QTest::newRow("sort cleared") << "Steps" << int(Qt::DescendingOrder) << QString() << int(Qt::AscendingOrder);
}

void TestReportRefills::headerClickedDuringABackgroundSort()
{
    QFETCH(QString, firstColumn);
    QFETCH(int, firstOrder);
    QFETCH(QString, thenColumn);
    QFETCH(int, thenOrder);
    // More of Ann's workouts than the window sorts itself: a header click sorts them on a worker.
    DataModel::currentDBQueue()->inDatabase([this](DatabaseConnection& db) {
        QVERIFY(db.executeUpdate(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
            "INSERT INTO Workout (WorkoutId, RosterId, Steps, SPM, MVPA, ActiveTime, ReadTime, Modified) "
            "SELECT randomblob(16), ?, (i * 7919) % 30011, 5, 60, 120, datetime('2015-03-10 00:00:00', '+' || i || ' seconds'), 1 FROM n",
            {QVariant::fromValue(m_ann->rosterId())}));
    });
    m_controller->updateReportsWithViewReported(false);
    settle();
    QCOMPARE(rowsShown(), 30004);
    ReportPageView& page = m_controller->page(ReportPage::Workouts);
    const auto columnOf = [&page](const QString& word) {
        return page.columnIndex(ReportPageColumns::identifier(ReportPage::Workouts, word));
    };

    page.table()->sortByColumn(columnOf(firstColumn), Qt::SortOrder(firstOrder));
    QVERIFY(m_controller->isRefilling(ReportPage::Workouts));
    // The user clicks again before that sort is back.
    if (thenColumn.isEmpty())
        page.clearSort();
    else
        page.table()->sortByColumn(columnOf(thenColumn), Qt::SortOrder(thenOrder));
    settle();

    QList<int> expected;
    for (const ReportRowWorkout& row : m_controller->workoutsModel().rows())
        expected << row.steps();
    if (!thenColumn.isEmpty()) {
        std::sort(expected.begin(), expected.end());
        if (thenOrder == Qt::DescendingOrder)
            std::reverse(expected.begin(), expected.end());
    }
    QCOMPARE(page.proxy()->sortColumn(), thenColumn.isEmpty() ? -1 : columnOf(thenColumn));
    QVERIFY(stepsShown() == expected);
}

QTEST_MAIN(TestReportRefills)
#include "tst_reportrefills.moc"
