/*
 * Runs a ReportsController against a temporary database with one class of three students, and
 * checks what its pages show, print and delete. Before a test the fixture builds the environment,
 * database, model, students and workouts, and the controller last; teardown releases them with the
 * controller first. A test puts objects into the shared CurrentlySelected, picks a page or changes
 * the dates, then calls settle(), because rows arrive from a worker after the scheduler has run.
 * Results are read through the sorted proxy as text, through the source models as typed rows, or
 * straight from the database when stored data matters. Alerts and print requests are recorded by
 * test doubles, so tests answer sheets and count prints without a user.
 */
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "DatabaseQueue.h"
#include "FileManagement.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "RecordingPrintService.h"
#include "ReportBuilder.h"
#include "ReportsController.h"
#include "Roster.h"
#include "Student.h"
#include "StudentTotals.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// The program's locale for one test; the one before is put back after.
class DefaultLocale {
public:
    // Needs a named local: a temporary would be destroyed at the end of its statement and put the
    // old locale back before the test used the new one.
    explicit DefaultLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale takes the default in force, and members are built before the
    // constructor body, so this holds the locale from before setDefault.
    QLocale m_previous;
};

} // namespace

// The Reports tab over a small class: Ann has workouts in two weeks (600 + 400 steps on two days,
// then 300 on one), Bob one workout, Cy none.
class TestReportsController : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so a row that
    // deletes workouts or renames a table leaves nothing behind for the next.
    void init();
    void cleanup();

    void selectionExpansion_data();
    void selectionExpansion();
    void pageChangeLogsAViewAndDateChangeDoesNot();

    void workoutsRowsInQueryOrder();
    void weeklyTotalRows();
    void weeksStartOnTheLocalesFirstDay_data();
    void weeksStartOnTheLocalesFirstDay();
    void weeklyTotalsOffAndHeaderPress();
    void monthlyTotalRow();
    void studentTotals_data();
    void studentTotals();
    void groupsInFirstAppearanceOrder();
    void classRosterListsEveryEntryWhateverTheDates();
    void physicalActivityOneRowPerStudent();
    void reversedDatesSaySo();
    void failedQuerySaysSo();
    void printRefusesWhatThePageCouldNotShow_data();
    void printRefusesWhatThePageCouldNotShow();
    void classRosterEntryWithoutPedometerShowsAnEmptyCell();
    void columnsFollowTheRowsOfEveryRefill();
    void columnShownAgainIsNoWidthTheUserChose();
    void modelsPassTheModelTester();

    void checkBoxHidesColumnWithoutRefill();
    void refillBringsCheckBoxesInLine();
    void advancedColumnsFollowThePreference();

    void printConfigFromVisibleColumnsInOrder();
    void printMappingTraps_data();
    void printMappingTraps();
    void unmappedColumnLine();
    void printWritesTheReportAndOpensThePrintDialog();
    void printDispatchByPage();

    void deleteAfterSortingRemovesTheShownWorkout();
    void deleteAnsweredCancelKeepsTheWorkout();
    void deleteRefusedByTheDatabaseSaysSo();
    void deleteAfterARefillWhileTheSheetIsOpen();
    void deleteOnAnotherPageDoesNothing();

    void datePopoverTags_data();
    void datePopoverTags();
    void daysBetweenDates_data();
    void daysBetweenDates();
    void reportFileIsCreatedEmptyOnce();

private:
    PedometerData reading(const QString& readTime, int steps);
    void selectAll();
    // The workouts page is the first page, so selecting it is no page change: refill as the
    // main window's switch to the Reports tab does.
    void showWorkouts();
    void setRange(const QDate& first, const QDate& last);
    // Lets the page that shows finish reading its rows.
    void settle();
    qint64 storedWorkouts();
    // Gives the logical index, which stays the same when the user drags a column elsewhere; header
    // calls that want a position need visualIndex() on top.
    int column(ReportPage page, const QString& word) const;
    // The row counts as shown, after sorting, so it can differ from the row of the source model
    // that rowAt() takes.
    QString cell(ReportPage page, int proxyRow, const QString& word) const;

    // The others work on files and services this one provides, so it is created first and released
    // last.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<DataModel> m_model;
    std::unique_ptr<ReportsController> m_controller;
    InstructorPtr m_instructor;
    GradePtr m_grade;
    PeClassPtr m_class;
    RosterPtr m_ann, m_bob, m_cy;
};

void TestReportsController::init()
{
    m_env = std::make_unique<TestEnvironment>();
    const QString path = QDir(m_env->documents()).filePath("Varnix.db");
    QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path));
    m_model = std::make_unique<DataModel>();
    // The model counts as opened when the call returns 1; the steps after it need the open
    // database.
    QCOMPARE(m_model->openModelDatabaseFile(path), qint64(1));
    m_instructor = m_model->newInstructorWithName("Smith", "1");
    m_grade = m_model->newGradeForInstructor(m_instructor, "Grade 3");
    m_class = m_model->newClassInGrade(m_grade, "Blue Class", "");
    m_ann = m_model->addStudentToClass(m_class, m_model->newStudentNamed("Ann", "Alpha", "S1", 1));
    m_bob = m_model->addStudentToClass(m_class, m_model->newStudentNamed("Bob", "Beta", "S2", 0));
    m_cy = m_model->addStudentToClass(m_class, m_model->newStudentNamed("Cy", "Gamma", "S3", 0));
    QVERIFY(m_ann && m_bob && m_cy);
    // Ann alone gets a pedometer. Bob and Cy stay without one, which is what the tests for empty
    // pedometer cells rely on.
    m_ann->setPedometer(Pedometer::initWithDbQueue(DataModel::currentDBQueue(), 7, QString()));
    // 2 and 9 March 2015 are Mondays, so Ann's first two workouts share a week and the third falls
    // in the next, whether weeks start on Sunday or on Monday. Her sums are 1300 steps over 3
    // days.
    QVERIFY(m_model->newWorkoutForRoster(m_ann, 5, reading("2015-03-02 10:00:00", 600), 7));
    QVERIFY(m_model->newWorkoutForRoster(m_ann, 5, reading("2015-03-03 10:00:00", 400), 7));
    QVERIFY(m_model->newWorkoutForRoster(m_ann, 5, reading("2015-03-09 08:00:00", 300), 7));
    QVERIFY(m_model->newWorkoutForRoster(m_bob, 5, reading("2015-03-03 11:00:00", 200), 0));
    m_controller = std::make_unique<ReportsController>();
    // Comes after the controller is made, since the dates are set on it. The range holds all four
    // workouts, and 1 March 2015 is a Sunday, so it spans two whole Sunday-first weeks.
    setRange(QDate(2015, 3, 1), QDate(2015, 3, 14));
}

void TestReportsController::cleanup()
{
    // Goes first, while the model, the database and the environment it works with still exist.
    m_controller.reset();
    // The selection is shared by the whole process, so without this the next test would start with
    // objects from a database that has been closed.
    CurrentlySelected::shared().clear();
    // The fixture's own references are dropped before the database they came from closes.
    m_ann.reset(), m_bob.reset(), m_cy.reset(), m_class.reset(), m_grade.reset(), m_instructor.reset();
    m_model->closeDatabase();
    m_model.reset();
    m_env.reset();
}

// Time and steps are what the tests vary; the remaining values are the same in every reading, so
// rows can be told apart by their steps or date.
PedometerData TestReportsController::reading(const QString& readTime, int steps)
{
    PedometerData::Fields fields;
    fields.spm = 5;
    fields.step = steps;
    fields.mvpa = 60;
    fields.actTime = 120;
    fields.readTime = readTime;
    return PedometerData(fields);
}

void TestReportsController::selectAll()
{
    CurrentlySelected::shared().setObjects({m_instructor});
}

void TestReportsController::showWorkouts()
{
    // On its own this does not refill when the workouts page is already showing, so the explicit
    // update below follows.
    m_controller->selectPage(ReportPage::Workouts);
    settle();
    m_controller->updateReportsWithViewReported(true);
    settle();
}

void TestReportsController::setRange(const QDate& first, const QDate& last)
{
    // The start is midnight and the end one second before the next midnight, so workouts at any
    // hour of the last day count. Both dates are changed before settle() runs the scheduler, so a
    // refill it starts sees the final pair and not one new date with one old.
    m_controller->startDateChanged(first.startOfDay());
    m_controller->endDateChanged(QDateTime(last, QTime(23, 59, 59)));
    settle();
}

void TestReportsController::settle()
{
    // A date change refills once the clock turns; the rows then come from a worker.
    m_env->scheduler.runDue();
    // The scheduler has to run before this wait: until then the refill may not have begun and
    // isRefilling() could already be false. Waiting keeps the event loop turning, so the worker's
    // rows can be delivered. A timeout after 20 seconds marks the test as failed but returns from
    // this helper alone, and the caller goes on.
    QVERIFY(QTest::qWaitFor([this] { return !m_controller->isRefilling(); }, 20000));
}

qint64 TestReportsController::storedWorkouts()
{
    // Stays -1 when the query fails or gives no row, so a failure cannot be taken for an empty
    // table.
    qint64 count = -1;
    // Counts in the database and not in a model, so the delete tests can tell a row gone from the
    // page from a workout gone from storage.
    DataModel::currentDBQueue()->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rows = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM Workout"));
        if (rows && rows->next())
            count = rows->longForColumnIndex(0);
    });
    return count;
}

int TestReportsController::column(ReportPage page, const QString& word) const
{
    // Goes from the short word to the page's full column identifier and from there to the table
    // index, so tests need not repeat identifiers or depend on column order.
    return m_controller->page(page).columnIndex(ReportPageColumns::identifier(page, word));
}

QString TestReportsController::cell(ReportPage page, int proxyRow, const QString& word) const
{
    const ReportSortProxy* proxy = m_controller->page(page).proxy();
    // Reads the display text. An invalid index also gives an empty string, so a test that expects
    // an empty cell first makes sure that its row was found.
    return proxy->index(proxyRow, column(page, word)).data().toString();
}

// ---- selection ------------------------------------------------------------------------------

void TestReportsController::selectionExpansion_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("rosters");
    QTest::addColumn<bool>("logged");
    QTest::newRow("an instructor covers every entry of its grades") << "instructor" << 3 << false;
    QTest::newRow("a class and one of its students counts the student once") << "class+student" << 3 << false;
    // The grade is reached twice, once directly and once through its instructor; the three
    // students must still count once.
    QTest::newRow("a grade and its instructor overlap") << "grade+instructor" << 3 << false;
    QTest::newRow("one student") << "student" << 1 << false;
    QTest::newRow("no selection") << "none" << 0 << false;
    QTest::newRow("an instructor without grades") << "empty instructor" << 0 << false;
    // The student object is not a roster entry, so it costs a console line; Ann's entry after it
    // must still be taken, hence 1 and not 0.
    QTest::newRow("another kind is logged and skipped") << "student object+roster" << 1 << true;
}

void TestReportsController::selectionExpansion()
{
    QFETCH(QString, selection);
    QFETCH(int, rosters);
    QFETCH(bool, logged);
    // For "none" no branch below matches and the list stays empty, which is the case under test.
    QList<ModelObjectPtr> objects;
    if (selection == "instructor")
        objects = {m_instructor};
    else if (selection == "class+student")
        objects = {m_class, m_bob};
    else if (selection == "grade+instructor")
        objects = {m_grade, m_instructor};
    else if (selection == "student")
        objects = {m_ann};
    else if (selection == "empty instructor")
        objects = {m_model->newInstructorWithName("Jones", "2")};
    else if (selection == "student object+roster")
        objects = {m_model->newStudentNamed("Dee", "Delta", "S4", 1), m_ann};
    const RosterSelection set = ReportsController::getAllRostersFromSelection(objects);
    QCOMPARE(int(set.size()), rosters);
    // Compared in both directions: the line has to appear for the odd object and has to be absent
    // for the rows made of supported kinds.
    QCOMPARE(m_env->hasConsoleLine("Varnix: SOMETHING HAS GONE WRONG. getAllWorkoutsFromDatabaseObjects WAS SENT AN "
                                   "OBJECT THAT IS NOT AN Instructor, Grade, PeClass, or Roster"),
             logged);
    // The count alone would not show where Bob ends up. He keeps his place between Ann and Cy and
    // is not moved to the end by being selected a second time.
    if (selection == "class+student")
        QCOMPARE(set.rosters(), (QList<RosterPtr>{m_ann, m_bob, m_cy}));
}

void TestReportsController::pageChangeLogsAViewAndDateChangeDoesNot()
{
    selectAll();
    // Cleared here so that the counts of exactly one line below cover this page change alone,
    // without lines from the fixture.
    m_env->consoleLines.clear();
    m_controller->selectPage(ReportPage::WeeklySummary);
    settle();
    QCOMPARE(m_controller->getSelectedReportsPage(), 3);
    QCOMPARE(m_env->consoleLines.filter("Weekly Summary - weeklySummaryTab").size(), 1);
    QCOMPARE(m_env->consoleLines.filter("[-[ReportsController updateReportsWithViewReported:]]").size(), 1);
    m_env->consoleLines.clear();
    // Of the fixture's workouts, only Ann's 300 steps on 9 March lie in this range; Bob's are on 3
    // March. Selecting Bob next therefore has to leave the page empty.
    setRange(QDate(2015, 3, 8), QDate(2015, 3, 14));
    CurrentlySelected::shared().setObjects({m_bob});
    m_controller->updateReportsWithViewReported(false);
    settle();
    // The two filters combine: a line fails the check if it holds both texts. Other console output
    // from the refill is allowed.
    QVERIFY(m_env->consoleLines.filter("Log ").filter("Weekly Summary").isEmpty());
    // Shows that the refill did take place, so the missing log line is not just the result of
    // nothing having happened.
    QCOMPARE(m_controller->weeklySummaryModel().rowCount(), 0);
}

// ---- rows -----------------------------------------------------------------------------------

void TestReportsController::workoutsRowsInQueryOrder()
{
    selectAll();
    showWorkouts();
    QCOMPARE(m_controller->workoutsModel().rowCount(), 4);
    QCOMPARE(cell(ReportPage::Workouts, 0, "Steps"), QStringLiteral("600"));
    QCOMPARE(cell(ReportPage::Workouts, 0, "PedoNumber"), QStringLiteral("7"));
    // The Title column holds the instructor's name, not a heading of the workout.
    QCOMPARE(cell(ReportPage::Workouts, 0, "Title"), QStringLiteral("Smith"));
    // The expected text is formatted with the default locale too, so the check holds whatever
    // locale the machine uses.
    QCOMPARE(cell(ReportPage::Workouts, 0, "Date"), QLocale().toString(QDate(2015, 3, 2), QLocale::ShortFormat));
    // Bob has no pedometer: an empty cell, not -1.
    int bobRow = -1;
    for (int row = 0; row < 4; ++row)
        if (cell(ReportPage::Workouts, row, "StudentFirstName") == "Bob")
            bobRow = row;
    // Needed before the next check: a row of -1 would read as an empty string and pass for an
    // empty cell.
    QVERIFY(bobRow >= 0);
    QCOMPARE(cell(ReportPage::Workouts, bobRow, "PedoNumber"), QString());
}

void TestReportsController::weeklyTotalRows()
{
    // Fixes the labels 2015-03-01 and 2015-03-08 as well as the comma in "1,300"; under a
    // Monday-first locale the weeks would carry other dates.
    DefaultLocale sundayFirst("en_US");
    selectAll();
    m_controller->selectPage(ReportPage::WeeklySummary);
    settle();
    // Ann has one row for each of her two weeks and Bob has one. Cy has no workouts and so no row.
    QCOMPARE(m_controller->weeklySummaryModel().rowCount(), 3); // Totals start off
    m_controller->weeklySummaryStudentTotalButton()->click();
    settle();
    const auto& model = m_controller->weeklySummaryModel();
    QStringList shape;
    for (int row = 0; row < model.rowCount(); ++row)
        shape << model.rowAt(row).firstName() + ":" + model.rowAt(row).timeRange();
    // A Total directly follows its own student's weeks, so the rows read Ann, Ann, Total, Bob,
    // Total.
    QCOMPARE(shape, (QStringList{"Ann:2015-03-01", "Ann:2015-03-08", "Ann:Total", "Bob:2015-03-01", "Bob:Total"}));

    const ReportRowWeeklySummary& total = model.rowAt(2);
    // 600 + 400 + 300 steps over 3 days; 1300 / 3 is 433.33, and the fraction is dropped. The
    // average comes from the sums, not from averaging the weekly averages, which would give (500 +
    // 300) / 2 = 400.
    QCOMPARE(total.steps(), 1300);
    QCOMPARE(total.days(), 3);
    QCOMPARE(total.avgSteps(), 433);
    // The student's name stays on the Total row, while instructor, class and pedometer number are
    // blank because they describe single records.
    QCOMPARE(total.lastName(), QStringLiteral("Alpha"));
    QCOMPARE(total.instructor(), QString(""));
    QCOMPARE(total.peClass(), QString(""));
    QCOMPARE(cell(ReportPage::WeeklySummary, 2, "PedoNumber"), QString());
    QCOMPARE(cell(ReportPage::WeeklySummary, 2, "TimeRange"), QStringLiteral("Total"));
    QCOMPARE(cell(ReportPage::WeeklySummary, 2, "Steps"), QStringLiteral("1,300"));
    // Row 2 is Ann's Total and row 1 her second week, so the pair checks that a plain row is not
    // drawn as a group row.
    QVERIFY(m_controller->isGroupRow(m_controller->page(ReportPage::WeeklySummary).table(), 2));
    QVERIFY(!m_controller->isGroupRow(m_controller->page(ReportPage::WeeklySummary).table(), 1));
    // Bold type and background are asked for through the proxy, the way the table gets them.
    const QModelIndex totalCell = m_controller->page(ReportPage::WeeklySummary).proxy()->index(2, 0);
    QVERIFY(totalCell.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(totalCell.data(Qt::BackgroundRole).isValid());
    // A single weekly record still gets its Total: 200 steps over 1 day.
    QCOMPARE(model.rowAt(4).steps(), 200);
    QCOMPARE(model.rowAt(4).avgSteps(), 200);
}

void TestReportsController::weeksStartOnTheLocalesFirstDay_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("readDays");
    // "week:days" of the student's rows in date order, then the Total row.
    QTest::addColumn<QStringList>("rows");
    const QStringList saturdaySunday{"2015-03-07", "2015-03-08"};
    const QStringList sundayMonday{"2015-03-08", "2015-03-09"};
    const QStringList turnOfTheYear{"2026-12-31", "2027-01-02", "2027-01-03", "2027-01-04"};
    const QStringList leapDay{"2016-02-28", "2016-02-29", "2016-03-01"};
    // 7 March 2015 is a Saturday. With Sunday first it closes the week of 1 March and the 8th
    // opens a new one; with Monday first both days belong to the week of 2 March.
    QTest::newRow("Saturday, Sunday; Sunday first")
        << "en_US" << saturdaySunday << QStringList{"2015-03-01:1", "2015-03-08:1", "Total:2"};
    QTest::newRow("Saturday, Sunday; Monday first") << "de_DE" << saturdaySunday << QStringList{"2015-03-02:2", "Total:2"};
    QTest::newRow("Sunday, Monday; Sunday first") << "en_US" << sundayMonday << QStringList{"2015-03-08:2", "Total:2"};
    QTest::newRow("Sunday, Monday; Monday first")
        << "de_DE" << sundayMonday << QStringList{"2015-03-02:1", "2015-03-09:1", "Total:2"};
    // 31 December 2026 is a Thursday and 3 January 2027 a Sunday. Sunday-first weeks split the
    // four days 2 and 2; Monday-first weeks put three of them into the week of 28 December and
    // leave 4 January alone. A week is not cut at the new year.
    QTest::newRow("last days of December; Sunday first")
        << "en_US" << turnOfTheYear << QStringList{"2026-12-27:2", "2027-01-03:2", "Total:4"};
    QTest::newRow("last days of December; Monday first")
        << "de_DE" << turnOfTheYear << QStringList{"2026-12-28:3", "2027-01-04:1", "Total:4"};
    // 28 February 2016 is a Sunday, so a Sunday-first week holds all three days. With Monday first
    // that Sunday ends the week of 22 February, and the 29th starts the next, which also takes 1
    // March.
    QTest::newRow("leap day; Sunday first") << "en_US" << leapDay << QStringList{"2016-02-28:3", "Total:3"};
    QTest::newRow("leap day; Monday first")
        << "de_DE" << leapDay << QStringList{"2016-02-22:1", "2016-02-29:2", "Total:3"};
}

void TestReportsController::weeksStartOnTheLocalesFirstDay()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, readDays);
    QFETCH(QStringList, rows);
    // Set before the first refill, since the grouping into weeks depends on it, and kept until the
    // test returns.
    DefaultLocale userLocale(locale);
    // A student of his own keeps the fixture's workouts out of the rows; his days are the ones
    // listed in the data and nothing else.
    const RosterPtr wes = m_model->addStudentToClass(m_class, m_model->newStudentNamed("Wes", "Week", "S9", 0));
    QVERIFY(wes);
    for (const QString& day : readDays)
        QVERIFY(m_model->newWorkoutForRoster(wes, 5, reading(day + " 12:00:00", 100), 0));
    CurrentlySelected::shared().setObjects({wes});
    // The range runs from the first to the last read day, so a week's label can lie before the
    // range: Saturday 7 March shows under 2015-03-02 when Monday comes first.
    setRange(QDate::fromString(readDays.first(), Qt::ISODate), QDate::fromString(readDays.last(), Qt::ISODate));
    m_controller->selectPage(ReportPage::WeeklySummary);
    settle();
    m_controller->ChangeWeeklySummaryStudentTotalButton(1);
    settle();
    QVERIFY(m_controller->weeklySummaryStudentTotalButton()->isChecked());
    const auto& model = m_controller->weeklySummaryModel();
    QStringList weeks;
    for (int row = 0; row < model.rowCount(); ++row)
        weeks << model.rowAt(row).timeRange() + ":" + QString::number(model.rowAt(row).days());
    // takeLast() below must not be called on an empty list.
    QVERIFY(!weeks.isEmpty());
    // The printed "Week Of" cells are the page's.
    const ReportRows printed = m_controller->printRows(ReportPage::WeeklySummary);
    QCOMPARE(printed.size(), qsizetype(model.rowCount()));
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(printed.value(row, "timeRange").toString(), model.rowAt(row).timeRange());
    // The Total has to be the last row, so it is taken off before sorting. The weeks are then
    // compared in date order, which for ISO dates is plain text order, whatever order the page
    // gave them.
    const QString total = weeks.takeLast();
    weeks.sort();
    QCOMPARE(weeks << total, rows);
}

void TestReportsController::weeklyTotalsOffAndHeaderPress()
{
    selectAll();
    m_controller->selectPage(ReportPage::WeeklySummary);
    settle();
    QTableView* table = m_controller->page(ReportPage::WeeklySummary).table();
    ReportSortProxy* proxy = m_controller->page(ReportPage::WeeklySummary).proxy();
    // Sorted by steps first: switching Totals on puts the rows back under their students.
    table->sortByColumn(column(ReportPage::WeeklySummary, "Steps"), Qt::DescendingOrder);
    m_controller->weeklySummaryStudentTotalButton()->click();
    settle();
    // A sort column of -1 means the proxy shows the rows in the order of the source model, the one
    // order in which a Total stands under its student.
    QCOMPARE(proxy->sortColumn(), -1);
    QCOMPARE(cell(ReportPage::WeeklySummary, 2, "TimeRange"), QStringLiteral("Total"));

    // Emitting the signal stands in for a mouse press on the header. A press means sorting is
    // about to start, and sorting would part the Totals from their students, so the Totals go off
    // and three plain rows remain.
    emit table->horizontalHeader()->sectionPressed(0);
    settle();
    QVERIFY(!m_controller->weeklySummaryStudentTotalButton()->isChecked());
    QCOMPARE(m_controller->weeklySummaryModel().rowCount(), 3);

    // On an empty table the header press leaves the button as it is.
    m_controller->weeklySummaryStudentTotalButton()->click();
    settle();
    // Cy has no workouts, so this selection empties the page while the Totals button stays on.
    CurrentlySelected::shared().setObjects({m_cy});
    m_controller->updateReportsWithViewReported(false);
    settle();
    QCOMPARE(proxy->rowCount(), 0);
    emit table->horizontalHeader()->sectionPressed(0);
    settle();
    QVERIFY(m_controller->weeklySummaryStudentTotalButton()->isChecked());
}

void TestReportsController::monthlyTotalRow()
{
    selectAll();
    m_controller->selectPage(ReportPage::MonthlySummary);
    settle();
    m_controller->changeMonthlyStudentTotalButton(1);
    settle();
    QVERIFY(m_controller->monthlySummaryStudentTotalButton()->isChecked());
    const auto& model = m_controller->monthlySummaryModel();
    // Ann's March, her Total, Bob's March and his Total: both her weeks fall into a single month,
    // so her Total is row 1 here and not row 2.
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.rowAt(1).timeRange(), QStringLiteral("Total"));
    QCOMPARE(model.rowAt(1).steps(), 1300);
    QCOMPARE(model.rowAt(1).avgSteps(), 433);
    QVERIFY(m_controller->isGroupRow(m_controller->page(ReportPage::MonthlySummary).table(), 1));
    QCOMPARE(cell(ReportPage::MonthlySummary, 1, "PedNum"), QString());
    // Any state but 0 and 1 changes nothing.
    m_controller->changeMonthlyStudentTotalButton(2);
    settle();
    QVERIFY(m_controller->monthlySummaryStudentTotalButton()->isChecked());
}

void TestReportsController::studentTotals_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<int>("totalSteps");
    QTest::addColumn<int>("totalDays");
    QTest::addColumn<int>("avgSteps");
    QTest::newRow("remainder dropped") << QList<int>{1000, 300} << QList<int>{2, 1} << 1300 << 3 << 433;
    // With no days there is nothing to divide by: the steps are kept and the average is 0.
    QTest::newRow("zero days gives zero averages") << QList<int>{500} << QList<int>{0} << 500 << 0 << 0;
    // The steps add up to 4000000000, over the 32-bit limit, and are held at 2147483647. The
    // average is taken from the full sum, 4000000000 / 2 = 2000000000; from the held value it
    // would be 1073741823.
    QTest::newRow("sums past 32 bits stop at the limit")
        << QList<int>{2000000000, 2000000000} << QList<int>{1, 1} << 2147483647 << 2 << 2000000000;
}

void TestReportsController::studentTotals()
{
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, days);
    QFETCH(int, totalSteps);
    QFETCH(int, totalDays);
    QFETCH(int, avgSteps);
    QList<SummaryReport> group;
    // Steps and days are read pairwise, so the two lists of a data row must be equally long.
    for (int i = 0; i < steps.size(); ++i) {
        SummaryReport record;
        record.setFirstName("Ann");
        record.setStudentNumber("S1");
        record.setInstructorName("Smith");
        record.setPedNum(7);
        record.setWeekOf("2015-03-01");
        record.setSteps(steps[i]);
        record.setDays(days[i]);
        record.setMvpa(60);
        record.setActivityTime(120);
        group << record;
    }
    const SummaryReport total = StudentTotals::totalOf(group);
    QCOMPARE(total.steps(), totalSteps);
    QCOMPARE(total.days(), totalDays);
    QCOMPARE(total.avgSteps(), avgSteps);
    QCOMPARE(total.weekOf(), QStringLiteral("Total"));
    // -1 stands for no pedometer and shows as an empty cell. It is set even though the records
    // agree on number 7, and the instructor's name is dropped in the same way.
    QCOMPARE(total.pedNum(), -1);
    QCOMPARE(total.instructorName(), QString(""));
    QCOMPARE(total.firstName(), QStringLiteral("Ann"));
    QCOMPARE(total.studentNumber(), QStringLiteral("S1"));
}

void TestReportsController::groupsInFirstAppearanceOrder()
{
    const QUuid ann = QUuid::createUuid(), bob = QUuid::createUuid();
    QList<SummaryReport> records;
    // The records of the two students alternate, so grouping has to gather them. Bob comes first
    // because his first record does, and within a student the given order stays.
    for (const auto& [id, week] : QList<std::pair<QUuid, QString>>{
             {bob, "b1"}, {ann, "a1"}, {bob, "b2"}, {ann, "a2"}}) {
        SummaryReport record;
        record.setStudentUUID(id);
        record.setWeekOf(week);
        record.setDays(1);
        records << record;
    }
    QStringList weeks;
    // The second argument asks for a Total after each group. Grouping goes by student UUID; these
    // records carry no names at all.
    for (const SummaryReport& record : StudentTotals::groupedByStudent(records, true))
        weeks << record.weekOf();
    QCOMPARE(weeks, (QStringList{"b1", "b2", "Total", "a1", "a2", "Total"}));
}

void TestReportsController::classRosterListsEveryEntryWhateverTheDates()
{
    // Ann is selected twice, through her class and by herself, and must still be listed once.
    CurrentlySelected::shared().setObjects({m_class, m_ann});
    // No workout lies in these two days of 2001, so a roster page that looked at the dates would
    // come out empty.
    setRange(QDate(2001, 1, 1), QDate(2001, 1, 2));
    m_controller->selectPage(ReportPage::ClassRoster);
    settle();
    const auto& model = m_controller->classRosterModel();
    QCOMPARE(model.rowCount(), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row)
        names << model.rowAt(row).firstName();
    QCOMPARE(names, (QStringList{"Ann", "Bob", "Cy"}));
    QCOMPARE(cell(ReportPage::ClassRoster, 0, "Gender"), QStringLiteral("Female"));
}

void TestReportsController::physicalActivityOneRowPerStudent()
{
    selectAll();
    m_controller->selectPage(ReportPage::PhysicalActivity);
    settle();
    const auto& model = m_controller->physicalActivityModel();
    int ann = -1;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.rowAt(row).firstName() == "Ann")
            ann = row;
    // Guards the rowAt() calls below against a row of -1.
    QVERIFY(ann >= 0);
    // Both of Ann's weeks fold into one row here: 1300 steps on 3 days, without a split by week or
    // month.
    QCOMPARE(model.rowAt(ann).steps(), qint64(1300));
    QCOMPARE(model.rowAt(ann).days(), qint64(3));
    QCOMPARE(m_controller->page(ReportPage::PhysicalActivity).proxy()->columnCount(), 12);
    const QString mvpa = ReportPageColumns::identifier(ReportPage::PhysicalActivity, "MVPA");
    m_controller->page(ReportPage::PhysicalActivity).checkBox(mvpa)->click();
    QVERIFY(!m_controller->page(ReportPage::PhysicalActivity).isColumnVisible(mvpa));
}

void TestReportsController::reversedDatesSaySo()
{
    selectAll();
    showWorkouts();
    // The start now lies after the end. The page has to say so, since an empty table alone would
    // look like a range without workouts.
    setRange(QDate(2015, 3, 14), QDate(2015, 3, 1));
    QCOMPARE(m_controller->workoutsModel().rowCount(), 0);
    QVERIFY(!m_controller->page(ReportPage::Workouts).message().isEmpty());
    setRange(QDate(2015, 3, 1), QDate(2015, 3, 14));
    QCOMPARE(m_controller->workoutsModel().rowCount(), 4);
    // A message from an earlier refill must not stay above good rows.
    QVERIFY(m_controller->page(ReportPage::Workouts).message().isEmpty());
}

void TestReportsController::failedQuerySaysSo()
{
    selectAll();
    m_controller->selectPage(ReportPage::WeeklySummary);
    settle();
    QCOMPARE(m_controller->weeklySummaryModel().rowCount(), 3);
    // Renaming the table makes the next report query fail while the database itself stays open.
    // The QVERIFY inside the lambda leaves the lambda only, not the test.
    DataModel::currentDBQueue()->inDatabase(
        [](DatabaseConnection& db) { QVERIFY(db.executeUpdate("ALTER TABLE Workout RENAME TO Gone", {})); });
    m_controller->updateReportsWithViewReported(false);
    settle();
    // The three rows from before are gone; old rows beside an error would pass for current ones.
    QCOMPARE(m_controller->weeklySummaryModel().rowCount(), 0);
    const QString message = m_controller->page(ReportPage::WeeklySummary).message();
    QVERIFY2(message.startsWith(Strings::localized("REPORT_QUERY_FAILED_TITLE")), qPrintable(message));
    // After the title the message carries the database's own error, which names the table it could
    // not find.
    QVERIFY2(message.contains("Workout"), qPrintable(message));
}

void TestReportsController::printRefusesWhatThePageCouldNotShow_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("reversed");
    // Each page gets both causes, which makes eight data rows.
    for (const ReportPage page : {ReportPage::Workouts, ReportPage::QuickSummary, ReportPage::WeeklySummary,
                                  ReportPage::MonthlySummary}) {
        const QByteArray name = ReportPageColumns::reportFileName(page).toLatin1();
        QTest::newRow(name + " that could not be read") << int(page) << false;
        QTest::newRow(name + " with reversed dates") << int(page) << true;
    }
}

void TestReportsController::printRefusesWhatThePageCouldNotShow()
{
    QFETCH(int, page);
    QFETCH(bool, reversed);
    // It is never handed to the controller: it only has to exist before printAction(), and its
    // list of requests then shows whether anything was sent to print.
    RecordingPrintService printer;
    selectAll();
    if (reversed) {
        setRange(QDate(2015, 3, 14), QDate(2015, 3, 1));
    } else {
        DataModel::currentDBQueue()->inDatabase(
            [](DatabaseConnection& db) { QVERIFY(db.executeUpdate("ALTER TABLE Workout RENAME TO Gone", {})); });
    }
    m_controller->selectPage(ReportPage(page));
    settle();
    // The workouts page is already showing at the start, so selecting it would not refill; this
    // call makes every data row query with the broken table or the reversed dates.
    m_controller->updateReportsWithViewReported(false);
    settle();
    const QString shown = m_controller->page(ReportPage(page)).message();
    QVERIFY(!shown.isEmpty());
    m_controller->printAction();
    QCOMPARE(printer.requests.size(), 0);
    // Exactly one alert: the failed refill itself raises none and speaks through the page's
    // message, and the alert comes from trying to print.
    QCOMPARE(m_env->alerts.shown.size(), 1);
    const Alert& alert = m_env->alerts.shown.last().alert;
    // The alert says what the page says.
    QVERIFY2(shown.startsWith(alert.messageText), qPrintable(alert.messageText));
    // For reversed dates the page's message ends with the alert's title text; for a failed query
    // it ends with the error detail that the alert holds as informative text.
    QVERIFY(shown.endsWith(reversed ? alert.messageText : alert.informativeText));
}

void TestReportsController::classRosterEntryWithoutPedometerShowsAnEmptyCell()
{
    selectAll();
    m_controller->selectPage(ReportPage::ClassRoster);
    settle();
    QTableView* table = m_controller->page(ReportPage::ClassRoster).table();
    table->sortByColumn(column(ReportPage::ClassRoster, "PedometerNumber"), Qt::AscendingOrder);
    // Bob and Cy have no pedometer: empty cells, first in ascending order; Ann's is 7.
    QStringList shown;
    for (int row = 0; row < 3; ++row)
        shown << cell(ReportPage::ClassRoster, row, "FirstName") + ":" + cell(ReportPage::ClassRoster, row, "PedometerNumber");
    // Bob and Cy tie with empty cells and keep the order they had before the sort.
    QCOMPARE(shown, (QStringList{"Bob:", "Cy:", "Ann:7"}));
}

void TestReportsController::columnsFollowTheRowsOfEveryRefill()
{
    CurrentlySelected::shared().setObjects({m_bob});
    m_controller->selectPage(ReportPage::ClassRoster);
    settle();
    QHeaderView* header = m_controller->page(ReportPage::ClassRoster).table()->horizontalHeader();
    const int lastName = column(ReportPage::ClassRoster, "LastName");
    const int firstName = column(ReportPage::ClassRoster, "FirstName");
    const int narrow = header->sectionSize(lastName);
    // The user widens the first-name column by hand.
    header->resizeSection(firstName, 230);

    // A refill with a long last name: the column grows to show it.
    m_cy->student()->setLastName("Featherstonehaugh-Montgomery");
    CurrentlySelected::shared().setObjects({m_bob, m_cy});
    m_controller->updateReportsWithViewReported(false);
    settle();
    const int wide = header->sectionSize(lastName);
    // The margin of 40 pixels makes sure the growth comes from the long name and not from a small
    // rounding difference.
    QVERIFY2(wide > narrow + 40, qPrintable(QStringLiteral("%1 -> %2").arg(narrow).arg(wide)));
    QCOMPARE(header->sectionSize(firstName), 230);

    // Back to short names: sized to them again, but never below what the user chose.
    CurrentlySelected::shared().setObjects({m_bob});
    m_controller->updateReportsWithViewReported(false);
    settle();
    QCOMPARE(header->sectionSize(lastName), narrow);
    QCOMPARE(header->sectionSize(firstName), 230);
}

void TestReportsController::columnShownAgainIsNoWidthTheUserChose()
{
    CurrentlySelected::shared().setObjects({m_bob});
    m_controller->selectPage(ReportPage::ClassRoster);
    settle();
    ReportPageView& page = m_controller->page(ReportPage::ClassRoster);
    QHeaderView* header = page.table()->horizontalHeader();
    const int lastName = column(ReportPage::ClassRoster, "LastName");
    const int narrow = header->sectionSize(lastName);
    m_cy->student()->setLastName("Featherstonehaugh-Montgomery");
    CurrentlySelected::shared().setObjects({m_bob, m_cy});
    m_controller->updateReportsWithViewReported(false);
    settle();
    QVERIFY(header->sectionSize(lastName) > narrow + 40);

    // The column is hidden and shown again by its check box, at the width it had.
    QCheckBox* box = page.checkBox(ReportPageColumns::identifier(ReportPage::ClassRoster, "LastName"));
    // QHeaderView reports hiding and showing a section as resizes, with the same signal a drag
    // gives. These two clicks must not be recorded as a width set by hand, or the column would
    // stay wide for good.
    box->click();
    box->click();
    QVERIFY(!header->isSectionHidden(lastName));

    // That width was the rows', not the user's: short names size it down again.
    CurrentlySelected::shared().setObjects({m_bob});
    m_controller->updateReportsWithViewReported(false);
    settle();
    QCOMPARE(header->sectionSize(lastName), narrow);
}

void TestReportsController::modelsPassTheModelTester()
{
    selectAll();
    // Attached before the rows arrive, so the testers follow every change from the empty model on:
    // filling, Totals on, sorting, Totals off. In this mode a broken model rule fails the test.
    // Both testers are gone before cleanup destroys the models.
    QAbstractItemModelTester workouts(&m_controller->workoutsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester weekly(m_controller->page(ReportPage::WeeklySummary).proxy(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    showWorkouts();
    m_controller->selectPage(ReportPage::WeeklySummary);
    settle();
    m_controller->weeklySummaryStudentTotalButton()->click();
    settle();
    m_controller->page(ReportPage::WeeklySummary).table()->sortByColumn(column(ReportPage::WeeklySummary, "Days"),
                                                                       Qt::AscendingOrder);
    m_controller->ChangeWeeklySummaryStudentTotalButton(0);
    settle();
    QCOMPARE(m_controller->weeklySummaryModel().rowCount(), 3);
}

// ---- columns --------------------------------------------------------------------------------

void TestReportsController::checkBoxHidesColumnWithoutRefill()
{
    selectAll();
    m_controller->selectPage(ReportPage::QuickSummary);
    settle();
    ReportPageView& page = m_controller->page(ReportPage::QuickSummary);
    const QString days = ReportPageColumns::identifier(ReportPage::QuickSummary, "Days");
    QVERIFY(page.isColumnVisible(days));
    // Rows that the next refill would drop stay: the check box does not query again.
    CurrentlySelected::shared().setObjects({});
    page.checkBox(days)->click();
    QVERIFY(!page.isColumnVisible(days));
    QCOMPARE(m_controller->classSummaryModel().rowCount(), 1);
    page.checkBox(days)->click();
    QVERIFY(page.isColumnVisible(days));
    // A programmatic change of a box is not a click.
    page.checkBox(days)->setChecked(false);
    QVERIFY(page.isColumnVisible(days));
}

void TestReportsController::refillBringsCheckBoxesInLine()
{
    m_controller->selectPage(ReportPage::ClassRoster);
    settle();
    ReportPageView& page = m_controller->page(ReportPage::ClassRoster);
    const QString gender = ReportPageColumns::identifier(ReportPage::ClassRoster, "Gender");
    // The second argument hides the column and leaves its check box alone, so box and column
    // disagree until the refill below unchecks the box.
    m_controller->classRosterColumnForIdentifier(gender, true);
    QVERIFY(page.checkBox(gender)->isChecked());
    m_controller->updateReportsWithViewReported(false);
    settle();
    QVERIFY(!page.checkBox(gender)->isChecked());
    // An identifier the table lacks changes nothing.
    m_controller->classRosterColumnForIdentifier("reportsRosterColumnNothing", true);
    QVERIFY(!page.hasColumn("reportsWeeklyColumnStudentNumber"));
    QVERIFY(!m_controller->page(ReportPage::WeeklySummary).hasColumn("reportsWeeklyColumnStudentNumber"));
}

void TestReportsController::advancedColumnsFollowThePreference()
{
    ReportPageView& page = m_controller->page(ReportPage::Workouts);
    const QStringList bands = ReportPageColumns::advancedWorkoutIdentifiers();
    showWorkouts();
    for (const QString& id : bands) {
        QVERIFY2(!page.isColumnVisible(id), qPrintable(id));
        // isHidden() asks whether the box itself was hidden; isVisible() would be false for every
        // box here as long as the window is not shown.
        QVERIFY(page.checkBox(id)->isHidden());
    }
    QVERIFY(page.isColumnVisible(ReportPageColumns::identifier(ReportPage::Workouts, "SPM")));

    // Passing false shows the columns and boxes at once, without looking at the preference; the
    // preference decides at the next refill.
    m_controller->hideAdvancedWorkoutReportCheckboxes(false);
    for (const QString& id : bands) {
        QVERIFY(page.isColumnVisible(id));
        QVERIFY(!page.checkBox(id)->isHidden());
    }
    // With the preference off the next refill hides them again.
    m_controller->updateReportsWithViewReported(false);
    settle();
    QVERIFY(!page.isColumnVisible(bands.first()));

    m_env->defaults.setValue("enableAdvancedReportingOptions", true);
    m_controller->hideAdvancedWorkoutReportCheckboxes(false);
    // Hides one advanced column while the preference is on. The refill must keep that choice and
    // not show the whole group again.
    m_controller->workoutTableColumnForIdentifier(bands.at(1), true);
    m_controller->updateReportsWithViewReported(false);
    settle();
    QVERIFY(page.isColumnVisible(bands.first()));
    QVERIFY(!page.isColumnVisible(bands.at(1)));
    QVERIFY(!page.checkBox(bands.first())->isHidden());
    QVERIFY(!page.checkBox(bands.at(1))->isChecked());
}

// ---- printing -------------------------------------------------------------------------------

void TestReportsController::printConfigFromVisibleColumnsInOrder()
{
    selectAll();
    m_controller->selectPage(ReportPage::ClassRoster);
    settle();
    ReportPageView& page = m_controller->page(ReportPage::ClassRoster);
    QHeaderView* header = page.table()->horizontalHeader();
    header->resizeSection(column(ReportPage::ClassRoster, "LastName"), 133);
    // Gender hidden; the student number dragged to the front.
    m_controller->classRosterColumnForIdentifier(ReportPageColumns::identifier(ReportPage::ClassRoster, "Gender"), true);
    // moveSection() works with positions, while column() gives a logical index, so the index is
    // converted first.
    header->moveSection(header->visualIndex(column(ReportPage::ClassRoster, "StudentNumber")), 0);

    const ReportBuilderConfig config = m_controller->printConfig(ReportPage::ClassRoster);
    QCOMPARE(config.reportType(), ReportType::ClassRoster);
    QCOMPARE(config.fileUrl(), QDir(FileManagement::cachesDirectoryPath()).filePath("classRosterReport.pdf"));
    // The order is the one on screen: 20 is the student number dragged to the front, 2 the last
    // name, 19 the pedometer number. The hidden gender column has no entry.
    QCOMPARE(config.columnIDs(), (QList<int>{20, 3, 1, 2, 19}));
    const QList<ReportPageColumns::PrintColumn> widths = m_controller->printColumns(ReportPage::ClassRoster);
    // The last name prints at the width the table has now, 133 as set above, while the pedometer
    // column has a fixed print width of 42.
    QCOMPARE(widths.at(3).width, 133);
    QCOMPARE(widths.at(4).width, 42);

    // Rows print in the order shown.
    page.table()->sortByColumn(column(ReportPage::ClassRoster, "FirstName"), Qt::DescendingOrder);
    const ReportRows rows = m_controller->printRows(ReportPage::ClassRoster);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.value(0, "firstName").toString(), QStringLiteral("Cy"));
    QCOMPARE(rows.value(2, "firstName").toString(), QStringLiteral("Ann"));
}

void TestReportsController::printMappingTraps_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("columnId");
    QTest::addColumn<int>("width");
    // Marks columns without a print width of their own, which take the width they have in the
    // table.
    const int table = ReportPageColumns::kTableWidth;
    // Pairs that look as if they could be exchanged but must not be: "TimeRange" prints as 16 on
    // the weekly page and 17 on the monthly one, average MVPA is 70 wide on one and 71 on the
    // other, and the monthly page says "PedNum" where others say "PedoNumber".
    QTest::newRow("workouts Title prints as Instructor") << int(ReportPage::Workouts) << "Title" << 5 << table;
    QTest::newRow("workouts Ped #") << int(ReportPage::Workouts) << "PedoNumber" << 19 << 42;
    QTest::newRow("workouts MVPA160") << int(ReportPage::Workouts) << "160" << 33 << table;
    QTest::newRow("weekly Ped #") << int(ReportPage::WeeklySummary) << "PedoNumber" << 19 << 42;
    QTest::newRow("weekly Avg MVPA") << int(ReportPage::WeeklySummary) << "AvgMVPA" << 24 << 70;
    QTest::newRow("weekly Week Of") << int(ReportPage::WeeklySummary) << "TimeRange" << 16 << 80;
    QTest::newRow("monthly Avg MVPA") << int(ReportPage::MonthlySummary) << "AvgMVPA" << 24 << 71;
    QTest::newRow("monthly Month") << int(ReportPage::MonthlySummary) << "TimeRange" << 17 << 80;
    QTest::newRow("monthly Ped #") << int(ReportPage::MonthlySummary) << "PedNum" << 19 << 42;
    QTest::newRow("quick summary Days") << int(ReportPage::QuickSummary) << "Days" << 9 << table;
    QTest::newRow("roster Ped #") << int(ReportPage::ClassRoster) << "PedometerNumber" << 19 << 42;
    // A column id of 0 means that no mapping is expected; the width is then not compared.
    QTest::newRow("weekly student number is not printed") << int(ReportPage::WeeklySummary) << "StudentNumber" << 0 << 0;
}

void TestReportsController::printMappingTraps()
{
    QFETCH(int, page);
    QFETCH(QString, word);
    QFETCH(int, columnId);
    QFETCH(int, width);
    const auto mapped = ReportPageColumns::printColumn(ReportPage(page), ReportPageColumns::identifier(ReportPage(page), word));
    // Checked before the mapping is used, so that a missing one fails here and is not read.
    QCOMPARE(mapped.has_value(), columnId != 0);
    if (mapped) {
        QCOMPARE(mapped->columnId, columnId);
        QCOMPARE(mapped->width, width);
    }
}

void TestReportsController::unmappedColumnLine()
{
    // The message is compared letter for letter, its spelling and line break included.
    QCOMPARE(ReportPageColumns::unmappedColumnMessage(ReportPage::MonthlySummary, "reportsMonthlyColumnX"),
             QStringLiteral("PANIC!! AN UNHANDLED COLUMN HEADER NAME WAS ENCOUNTERED IN "
                            "ReportsController.exportMontlySummaryToPDF.\nThe column name was \"reportsMonthlyColumnX\""));
    QCOMPARE(ReportPageColumns::printFunctionName(ReportPage::Workouts),
             QStringLiteral("-[ReportsController(Workouts) createWorkoutsPDF]"));
}

void TestReportsController::printWritesTheReportAndOpensThePrintDialog()
{
    RecordingPrintService printer;
    selectAll();
    m_controller->selectPage(ReportPage::WeeklySummary);
    settle();
    m_controller->weeklySummaryStudentTotalButton()->click();
    settle();
    m_controller->printAction();
    QCOMPARE(printer.requests.size(), 1);
    const QFileInfo file(QDir(FileManagement::cachesDirectoryPath()).filePath("weeklySummaryReport.pdf"));
    QVERIFY(file.exists());
    // The size matters as well as the file: createTempReportFile() makes an empty one, so its
    // existence alone would not show that a report was written.
    QVERIFY(file.size() > 0);
}

void TestReportsController::printDispatchByPage()
{
    RecordingPrintService printer;
    int physical = 0;
    // The physical activity page prints through this callback and not through the print service.
    // It counts into a local by reference, so it must be called while this test runs.
    m_controller->setPhysicalActivityPrinter([&physical] { ++physical; });
    m_controller->selectPage(ReportPage::PhysicalActivity);
    settle();
    m_controller->printAction();
    QCOMPARE(physical, 1);
    QCOMPARE(printer.requests.size(), 0);
    showWorkouts();
    m_controller->printAction();
    QCOMPARE(printer.requests.size(), 1);
    QVERIFY(QFileInfo::exists(QDir(FileManagement::cachesDirectoryPath()).filePath("workoutReport.pdf")));
    // Printing the workouts page has to leave the callback alone, as the earlier print left the
    // service alone.
    QCOMPARE(physical, 1);
}

// ---- delete ---------------------------------------------------------------------------------

void TestReportsController::deleteAfterSortingRemovesTheShownWorkout()
{
    selectAll();
    showWorkouts();
    QTableView* table = m_controller->page(ReportPage::Workouts).table();
    table->sortByColumn(column(ReportPage::Workouts, "Steps"), Qt::AscendingOrder);
    // Here the shown row and the source row differ, 0 against 3. Using the shown number on the
    // unsorted model would delete Ann's 600 steps instead.
    table->selectRow(0); // Bob's 200 steps, the last row of the query
    QCOMPARE(cell(ReportPage::Workouts, 0, "Steps"), QStringLiteral("200"));
    m_controller->deletePressed();
    QVERIFY(m_env->alerts.hasOpenSheet());
    const Alert& alert = m_env->alerts.shown.last().alert;
    QCOMPARE(alert.style, AlertStyle::Critical);
    QCOMPARE(alert.buttons.size(), 2);
    // The second button confirms. Nothing is deleted before the answer; the sheet is only open
    // until then.
    m_env->alerts.answerSheet(AlertSecondButton);
    QCOMPARE(storedWorkouts(), qint64(3));
    QCOMPARE(m_controller->workoutsModel().rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QVERIFY(cell(ReportPage::Workouts, row, "Steps") != "200");
    // Asks the database for Bob's workouts alone: none left means the right one went, which a
    // count of three would not prove.
    const auto again = DataModel::getWorkoutReportsForRosters({m_bob}, QDate(2015, 3, 1), QDate(2015, 3, 14));
    QCOMPARE(again.size(), 0);
}

void TestReportsController::deleteAnsweredCancelKeepsTheWorkout()
{
    selectAll();
    showWorkouts();
    m_controller->page(ReportPage::Workouts).table()->selectRow(0);
    m_controller->deletePressed();
    // The first button is cancel, so both storage and page keep their four workouts.
    m_env->alerts.answerSheet(AlertFirstButton);
    QCOMPARE(storedWorkouts(), qint64(4));
    QCOMPARE(m_controller->workoutsModel().rowCount(), 4);
}

void TestReportsController::deleteRefusedByTheDatabaseSaysSo()
{
    selectAll();
    showWorkouts();
    m_controller->page(ReportPage::Workouts).table()->selectRow(0);
    m_controller->deletePressed();
    // The workout is gone by the time the user confirms.
    DataModel::currentDBQueue()->inDatabase(
        [](DatabaseConnection& db) { QVERIFY(db.executeUpdate("DELETE FROM Workout WHERE Steps=600", {})); });
    const int before = int(m_env->alerts.shown.size());
    m_env->alerts.answerSheet(AlertSecondButton);
    QCOMPARE(int(m_env->alerts.shown.size()), before + 1);
    QCOMPARE(m_env->alerts.shown.last().alert.messageText, Strings::localized("REPORT_DELETE_FAILED_TITLE"));
    // A failed delete leaves the page as it was: four rows, although storage now holds three
    // workouts.
    QCOMPARE(m_controller->workoutsModel().rowCount(), 4);
}

void TestReportsController::deleteAfterARefillWhileTheSheetIsOpen()
{
    selectAll();
    showWorkouts();
    QTableView* table = m_controller->page(ReportPage::Workouts).table();
    table->selectRow(0);
    const QString shown = cell(ReportPage::Workouts, 0, "Steps");
    m_controller->deletePressed();
    // The range narrows while the question is open: row 0 is now another workout.
    setRange(QDate(2015, 3, 3), QDate(2015, 3, 14));
    QVERIFY(cell(ReportPage::Workouts, 0, "Steps") != shown);
    m_env->alerts.answerSheet(AlertSecondButton);
    // The answer must go to the workout that was selected when the question opened, not to
    // whatever stands in row 0 by now.
    QCOMPARE(storedWorkouts(), qint64(3));
    // Searches the wide range again, since the narrowed page would not show the 600 steps even if
    // they were still stored.
    const auto all = DataModel::getWorkoutReportsForRosters({m_ann, m_bob}, QDate(2015, 3, 1), QDate(2015, 3, 14));
    for (const WorkoutReport& w : all)
        QVERIFY(QString::number(w.step()) != shown);
    // The page keeps 400, 300 and 200. Two rows here would mean that the answer had removed one
    // that merely took over the place.
    QCOMPARE(m_controller->workoutsModel().rowCount(), 3);
}

void TestReportsController::deleteOnAnotherPageDoesNothing()
{
    selectAll();
    showWorkouts();
    m_controller->page(ReportPage::Workouts).table()->selectRow(0);
    // The workouts table still has its selected row; the delete has to go by the page that shows.
    m_controller->selectPage(ReportPage::QuickSummary);
    settle();
    m_controller->deletePressed();
    QVERIFY(m_env->alerts.shown.isEmpty());
    QCOMPARE(storedWorkouts(), qint64(4));
}

// ---- dates ----------------------------------------------------------------------------------

void TestReportsController::datePopoverTags_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<qint64>("dateType");
    QTest::addColumn<QDate>("shown");
    // The sender's tag decides which date opens: 100 the start as type 0, 200 the end as type 1. A
    // sender without a tag gets type 2 and a date that is neither end of the range.
    QTest::newRow("start") << 100 << qint64(0) << QDate(2015, 3, 1);
    QTest::newRow("end") << 200 << qint64(1) << QDate(2015, 3, 14);
    QTest::newRow("untagged") << 0 << qint64(2) << QDate(2015, 3, 9);
}

void TestReportsController::datePopoverTags()
{
    QFETCH(int, tag);
    QFETCH(qint64, dateType);
    QFETCH(QDate, shown);
    QToolButton sender;
    // For tag 0 the property is not set at all, which tests a missing tag and not one of zero.
    if (tag)
        sender.setProperty("tag", tag);
    m_controller->openDatesView(&sender);
    QVERIFY(m_controller->datePopoverView());
    QCOMPARE(m_controller->datePickerViewController()->datetype(), dateType);
    QCOMPARE(m_controller->datePickerViewController()->datePicker()->selectedDate(), shown);
    // Closed while the button it was opened from still exists, as that is a local of this test.
    m_controller->datePopoverView()->hide();
}

void TestReportsController::daysBetweenDates_data()
{
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<qint64>("days");
    // Calendar days count, not spans of 24 hours: two minutes across midnight make 1, while 22
    // hours within one day make 0.
    QTest::newRow("a minute past midnight") << QDateTime(QDate(2015, 3, 2), QTime(23, 59))
                                            << QDateTime(QDate(2015, 3, 3), QTime(0, 1)) << qint64(1);
    QTest::newRow("same day") << QDateTime(QDate(2015, 3, 2), QTime(1, 0)) << QDateTime(QDate(2015, 3, 2), QTime(23, 0))
                              << qint64(0);
    // From the 9th at 8:00 back to the 2nd at 9:00 is an hour short of seven days, yet the dates
    // are 7 apart, and the sign shows the direction.
    QTest::newRow("backwards") << QDateTime(QDate(2015, 3, 9), QTime(8, 0)) << QDateTime(QDate(2015, 3, 2), QTime(9, 0))
                               << qint64(-7);
    // Noon on the 7th to half past midnight on the 9th is less than 37 hours and may be an hour
    // shorter where clocks change, but it is still 2 dates on.
    QTest::newRow("over the spring clock change") << QDateTime(QDate(2015, 3, 7), QTime(12, 0))
                                                  << QDateTime(QDate(2015, 3, 9), QTime(0, 30)) << qint64(2);
}

void TestReportsController::daysBetweenDates()
{
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QFETCH(qint64, days);
    QCOMPARE(ReportsController::daysBetweenDate(a, b), days);
}

void TestReportsController::reportFileIsCreatedEmptyOnce()
{
    const QString path = QDir(FileManagement::cachesDirectoryPath()).filePath("quickSummary.pdf");
    // The folder must not exist yet, so the call below has to create it along with the file.
    QVERIFY(!QFileInfo::exists(FileManagement::cachesDirectoryPath()));
    ReportsController::createTempReportFile(path);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    // One byte serves as a marker: a second call that emptied or replaced the file would bring the
    // size back to 0.
    file.write("x");
    file.close();
    ReportsController::createTempReportFile(path);
    QCOMPARE(QFileInfo(path).size(), 1);
}

// The tests build real widgets, so the main function made here has to create a widget application
// first. The include after it is needed because the Q_OBJECT class is defined in a source file and
// its generated code must see that definition.
QTEST_MAIN(TestReportsController)
#include "tst_reportscontroller.moc"
