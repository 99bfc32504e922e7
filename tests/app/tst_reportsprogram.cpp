/*
 * Launches the program's own shell on a small school database and checks what the Reports page
 * shows after start-up and after the tree's selection changes. Each test writes the file, has it
 * opened at launch, builds the parts and the shell, and then drives tabs, tree and pages through
 * the controllers. Time and put-off work come from the test environment's scheduler, which is why
 * tab changes are followed by runDue(). Parts and shell live in an inner block, so they are gone
 * before the shared database is closed.
 */
#include "ApplicationShell.h"
#include "ClassTreeController.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseCreator.h"
#include "DateHelper.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "ProgramFixture.h"
#include "ProgramParts.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"

#include <QDateEdit>
#include <QDir>
#include <QtTest>

namespace {

// Makes one instructor with grade 5 and the class Gym of three students; secondClass adds Swim
// with two. The tests' row counts rest on these numbers: 3 for Gym, 5 for both, and 2 would mean
// Swim alone.
bool makeDatabase(const QString& path, bool secondClass = false)
{
    return ProgramFixture::makeDatabase(path, [secondClass](const DatabaseQueuePtr& queue) {
        const InstructorPtr instructor = Instructor::initWithiInstructorName(QStringLiteral("Pat Doe"), "1", queue);
        const GradePtr grade = Grade::initIntoGrade(QStringLiteral("5"), instructor, queue);
        const PeClassPtr peClass = PeClass::initWithClassName("Gym", grade, QString(), queue);
        for (const char* name : {"Ann", "Bob", "Cy"})
            Roster::initWithPeClass(peClass,
                                    Student::initWithFirstName(QString::fromLatin1(name), "Kid", QString(),
                                                               Student::NotGiven, queue),
                                    queue);
        // Leaves the filling function only; the file with Gym is still made.
        if (!secondClass)
            return;
        // Swim goes into the same grade as Gym, so the first grade's peClasses() gives both.
        const PeClassPtr swim = PeClass::initWithClassName("Swim", grade, QString(), queue);
        for (const char* name : {"Dee", "Eve"})
            Roster::initWithPeClass(swim,
                                    Student::initWithFirstName(QString::fromLatin1(name), "Fish", QString(),
                                                               Student::NotGiven, queue),
                                    queue);
    });
}

} // namespace

// The Reports tab in the program's own shell: its page is the fourth tab, start-up hands it the
// remembered date range, and the tree's selection fills its pages.
class ReportsProgramTest : public QObject {
    Q_OBJECT
private slots:
    void startUpRestoresTheRangeAndTheTabShowsTheSelection_data();
    void startUpRestoresTheRangeAndTheTabShowsTheSelection();
    void aSelectionNarrowedByAnotherTabIsTheOneReported();
};

void ReportsProgramTest::startUpRestoresTheRangeAndTheTabShowsTheSelection_data()
{
    QTest::addColumn<QString>("option");
    // A negative value cannot be a number of days here, so it marks the rows whose start is worked
    // out by DateHelper instead.
    QTest::addColumn<int>("daysBack"); // -1: last week's first day
    QTest::newRow("a fixed start date starts as last week") << "Fixed Start Date" << -1;
    QTest::newRow("an unknown option starts as last week") << "Every Other Day" << -1;
    QTest::newRow("a custom range is worked out again") << "Custom Range" << 10;
}

void ReportsProgramTest::startUpRestoresTheRangeAndTheTabShowsTheSelection()
{
    QFETCH(QString, option);
    QFETCH(int, daysBack);
    TestEnvironment env;
    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    ProgramFixture::openAtLaunch(env, path);
    // The remembered range is stored before launch, as start-up is what reads it. Units, offset
    // and fixed date are the same in each row; only the option decides whether they count. The
    // fixed date of 2014 must not come through in the first row, which expects last week.
    env.defaults.setValue(QStringLiteral("DateRangeOptionKey"), option);
    env.defaults.setValue(QStringLiteral("DateRangeUnitsKey"), QStringLiteral("Days"));
    env.defaults.setValue(QStringLiteral("DateRangeOffsetKey"), 10);
    env.defaults.setValue(QStringLiteral("FixedDateKey"), QDateTime(QDate(2014, 9, 1), QTime(0, 0)));
    {
        // Declared before the shell that is built from it, so it is destroyed after the shell.
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        parts.attach(shell.appDelegate());
        shell.launch({});
        ReportsController& reports = parts.reports.controller();

        const QDate today = env.scheduler.now().date();
        // With daysBack 10 the start is today less ten days; with -1 it is last week's first day.
        // Today is the scheduler's date, not the system clock's.
        const QDate start = daysBack < 0 ? DateHelper::lastWeek(today, QLocale())->date() : today.addDays(-daysBack);
        QVERIFY(reports.startDate());
        QCOMPARE(reports.startDate()->date(), start);
        // The end is the last second of today whatever the option.
        QCOMPARE(*reports.endDate(), QDateTime(today, QTime(23, 59, 59)));
        QCOMPARE(reports.datePickers()->startDatePicker()->date(), start);

        PeClassPtr gym = shell.appDelegate().dataModel()->enumeratorOfInstructors().first()->enumeratorOfGrades()
                             .first()->peClasses().first();
        QVERIFY(shell.window().selectTab(AppDelegate::ReportsTab));
        // The page reads its rows on a worker; Print waits for them.
        QVERIFY(reports.isRefilling());
        QVERIFY(!shell.appDelegate().printMenuEnabled());
        // The wait keeps the event loop running, so the worker's rows can arrive; it gives up
        // after 20 seconds.
        QVERIFY(QTest::qWaitFor([&reports] { return !reports.isRefilling(); }, 20000));
        QVERIFY(shell.appDelegate().printMenuEnabled());
        env.scheduler.runDue();
        // Asks whether the view would show if the window did, so the window itself need not be on
        // screen.
        QVERIFY(reports.view()->isVisibleTo(shell.window().window()));
        parts.tree.controller().selectClass(gym);
        reports.selectPage(ReportPage::ClassRoster);
        QCOMPARE(parts.reports.getSelectedReportsPage(), 5);
        QCOMPARE(reports.classRosterModel().rowCount(), 3);

        // Termination runs while parts and shell still exist; the database is closed after the
        // block.
        shell.appDelegate().applicationWillTerminate();
    }
    DBContext::shared().closeDatabase();
}

void ReportsProgramTest::aSelectionNarrowedByAnotherTabIsTheOneReported()
{
    TestEnvironment env;
    const QString path = QDir(env.documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path, true));
    ProgramFixture::openAtLaunch(env, path);
    {
        ProgramParts parts;
        ApplicationShell shell(parts.parts());
        parts.attach(shell.appDelegate());
        shell.launch({});
        ReportsController& reports = parts.reports.controller();
        ClassTreeController& tree = parts.tree.controller();
        const QList<PeClassPtr> classes = shell.appDelegate().dataModel()->enumeratorOfInstructors().first()
                                              ->enumeratorOfGrades().first()->peClasses();
        QCOMPARE(classes.size(), 2);

        QVERIFY(shell.window().selectTab(AppDelegate::ReportsTab));
        env.scheduler.runDue();
        reports.selectPage(ReportPage::ClassRoster);
        // A Ctrl-click adds the second class to the first.
        QList<IndexPath> both;
        for (const PeClassPtr& peClass : classes)
            both << *tree.treeController().indexPathOfObject(peClass);
        tree.treeController().setSelectionIndexPaths(both);
        // Setting the selection is followed by the call a click makes, which carries it on to the
        // shared selection and the reports.
        tree.userClickedRow();
        QCOMPARE(CurrentlySelected::shared().objects().size(), 2);
        QCOMPARE(reports.classRosterModel().rowCount(), 5);

        QVERIFY(shell.window().selectTab(AppDelegate::ClassSetupTab));
        env.scheduler.runDue();
        // The setup tab keeps one of the two classes. Which one is read from the tree, and the
        // shared selection has to agree with it.
        const QList<ColoredTreeNode*> kept = tree.treeController().selectedNodes();
        QCOMPARE(kept.size(), 1);
        const ModelObjectPtr shown = kept.first()->representedObject();
        QCOMPARE(CurrentlySelected::shared().objects(), QList<ModelObjectPtr>{shown});
        QCOMPARE(ModelObjectPtr(CurrentlySelected::shared().peClass()), shown);

        QVERIFY(shell.window().selectTab(AppDelegate::ReportsTab));
        env.scheduler.runDue();
        QCOMPARE(CurrentlySelected::shared().objects(), QList<ModelObjectPtr>{shown});
        // Three rows, down from five: the narrowed selection is still in force after the return to
        // Reports.
        QCOMPARE(reports.classRosterModel().rowCount(), 3);

        shell.appDelegate().applicationWillTerminate();
    }
    DBContext::shared().closeDatabase();
}

QTEST_MAIN(ReportsProgramTest)
#include "tst_reportsprogram.moc"
