/*
 * Runs the whole application shell against a small real database and checks the Class Setup tab
 * and the class-list import from the menu. Each test starts from the state init builds: School.db
 * with the class "Gym" and no students, opened by the launch itself. The tests select a class
 * through the tree controller, queue an answer for the file panel where one is needed, and trigger
 * the import. They then compare the alerts, the model, the table, the tree or the file.
 */
#include "ApplicationShell.h"
#include "ClassSetupView.h"
#include "ClassTreeController.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "ProgramFixture.h"
#include "ProgramParts.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"

#include "../platform/excel/XlsxFixture.h"

#include <sqlite3.h>

#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

namespace {

// A file with one class, "Gym", of the instructor "Pat".
bool makeDatabase(const QString& path)
{
    // The rows are made from the top down, since a grade needs its instructor and a class its
    // grade. The queue is for use inside this function only: the fixture closes the database as
    // soon as it returns.
    return ProgramFixture::makeDatabase(path, [](const DatabaseQueuePtr& queue) {
        const InstructorPtr pat = Instructor::initWithiInstructorName(QStringLiteral("Pat"), QString(), queue);
        PeClass::initWithClassName(QStringLiteral("Gym"), Grade::initIntoGrade(QStringLiteral("5"), pat, queue),
                                   QString(), queue);
    });
}

// Finds the class by its name, so it gives null once the class is called something else.
PeClassPtr gymOf(DataModel* dataModel)
{
    return ProgramFixture::classNamed(dataModel, QStringLiteral("Gym"));
}

} // namespace

// The Class Setup tab and the class-list import in the program's own shell.
class ClassSetupProgramTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test slot, so no test sees the objects of
    // another.
    void init();
    void cleanup();
    void tabZeroIsTheClassSetupPage();
    void importItemFollowsClassAndDatabase();
    void importWithoutAClassAsksForOne();
    void importFillsTheSelectedClass();
    void importTheFileDoesNotTakeNamesNoRow();
    void typedTextIsStoredBeforeTheTabSwitches();

private:
    // A class list with a header row and the given students; empty when it could not be written.
    QString writeClassList(const QList<QVariantList>& students);

    // Created in this order by init and released in the reverse order by cleanup, so the shell
    // goes before the parts it was given.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ProgramParts> parts;
    std::unique_ptr<ApplicationShell> shell;
    QString path;
};

void ClassSetupProgramTest::init()
{
    env = std::make_unique<TestEnvironment>();
    path = QDir(env->documents()).filePath(QStringLiteral("School.db"));
    QVERIFY(makeDatabase(path));
    // The defaults must be written before launch, which finds the database through them. The parts
    // are attached to the delegate before launch as well, so they are in place when the file
    // opens.
    ProgramFixture::openAtLaunch(*env, path);
    parts = std::make_unique<ProgramParts>();
    shell = std::make_unique<ApplicationShell>(parts->parts());
    parts->attach(shell->appDelegate());
    shell->launch({});
}

QString ClassSetupProgramTest::writeClassList(const QList<QVariantList>& students)
{
    const QString list = QDir(env->root()).filePath(QStringLiteral("class.xlsx"));
    XlsxFixture x(list);
    x.sheet();
    x.row(0, {"First Name", "Last Name", "Gender", "Pedometer"});
    // Row 0 holds the headings, so students[0] goes into row 1. The cells of a student must follow
    // the order of the headings: first name, last name, gender, pedometer.
    for (int row = 0; row < students.size(); ++row)
        x.row(row + 1, students[row]);
    return x.close() ? list : QString();
}

void ClassSetupProgramTest::cleanup()
{
    // The program is told of its end while shell, parts and environment still exist.
    shell->appDelegate().applicationWillTerminate();
    shell.reset();
    parts.reset();
    env.reset();
}

void ClassSetupProgramTest::tabZeroIsTheClassSetupPage()
{
    QVERIFY(qobject_cast<ClassSetupView*>(shell->window().pages()->widget(AppDelegate::ClassSetupTab)));
    QCOMPARE(shell->window().currentTab(), int(AppDelegate::ClassSetupTab));
}

void ClassSetupProgramTest::importItemFollowsClassAndDatabase()
{
    QAction* item = shell->window().importStudentMenuItem();
    QVERIFY(item);
    // After launch a database is open but no class is selected, and that alone keeps the item
    // disabled.
    QVERIFY(!item->isEnabled());
    const PeClassPtr gym = gymOf(shell->appDelegate().dataModel());
    QVERIFY(gym);
    parts->tree.controller().selectClass(gym);
    QVERIFY(item->isEnabled());
    QVERIFY(shell->menu().importClassListEnabled());
    // A class still selected but no database open: disabled when the menu is next shown.
    DBContext::shared().closeDatabase();
    emit shell->window().fileMenuAboutToShow();
    QVERIFY(!item->isEnabled());
}

void ClassSetupProgramTest::importWithoutAClassAsksForOne()
{
    shell->menu().importClassList();
    QCOMPARE(env->alerts.shown.size(), 1);
    QCOMPARE(env->alerts.shown.first().alert.messageText,
             QStringLiteral("Please select the P.E. class to import the students into."));
    QCOMPARE(env->alerts.shown.first().alert.style, AlertStyle::Warning);
    // The missing class is noticed before a file is asked for, so no open panel may have appeared.
    QVERIFY(env->alerts.openPanels.isEmpty());
}

void ClassSetupProgramTest::importFillsTheSelectedClass()
{
    const PeClassPtr gym = gymOf(shell->appDelegate().dataModel());
    parts->tree.controller().selectClass(gym);
    // The two rows spell the gender differently, "F" and "boy", and give the pedometer as a number
    // with a fraction part, 4.0, that has to arrive as a whole one.
    const QString list = writeClassList({{"Ann", "Baker", "F", 4.0}, {"Bob", "Adams", "boy", 5.0}});
    QVERIFY(!list.isEmpty());
    // The answer is queued first because the import asks for the file and finishes within the call
    // below.
    env->alerts.answerPanel(list);
    shell->menu().importClassList();
    QCOMPARE(env->alerts.openPanels.size(), 1);
    QCOMPARE(env->alerts.openPanels.first().allowedFileTypes, QStringList{"xlsx"});
    QVERIFY(env->alerts.shown.isEmpty());
    QCOMPARE(gym->enumeratorOfRosters().size(), 2);
    RostersTableController& table = parts->classSetup.controller().rostersTableController();
    QCOMPARE(table.count(), 2);
    // Bob Adams was written second but stands first, because Adams comes before Baker; by first
    // names Ann would lead.
    QCOMPARE(table.rosterAt(0)->student()->fullName(), QStringLiteral("Bob Adams"));
    QCOMPARE(table.rosterAt(0)->pedometerNumber(), 5);
    QCOMPARE(table.rosterAt(1)->student()->gender(), qint64(Student::Female));
    // The same two students must show up in the tree, and the import must leave the class
    // selected.
    QCOMPARE(parts->tree.controller().treeController().classNodeOf(gym)->childCount(), 2);
    QCOMPARE(CurrentlySelected::shared().peClass(), gym);
    QVERIFY(env->hasConsoleLine(QStringLiteral("Import Students")));
}

void ClassSetupProgramTest::importTheFileDoesNotTakeNamesNoRow()
{
    const PeClassPtr gym = gymOf(shell->appDelegate().dataModel());
    parts->tree.controller().selectClass(gym);
    const QString list = writeClassList({{"Ann", "Baker", "F", 4.0}});
    QVERIFY(!list.isEmpty());
    // Another program reading the file keeps the import from committing: every row was taken,
    // the list as a whole was not.
    sqlite3* reader = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // In SQLite a plain BEGIN takes no lock yet. The SELECT takes the read lock, and the open
    // transaction holds it until the COMMIT below.
    QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Student;", nullptr, nullptr, nullptr), SQLITE_OK);
    env->alerts.answerPanel(list);
    shell->menu().importClassList();
    // The reader lets go only after the import has returned; ending it sooner would let the import
    // commit.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    QCOMPARE(env->alerts.shown.size(), 1);
    QCOMPARE(env->alerts.shown.first().alert.messageText, QStringLiteral("The import was stopped."));
    QVERIFY2(env->alerts.shown.first().alert.informativeText.startsWith(
                 QStringLiteral("The database did not accept the class list as a whole")),
             qPrintable(env->alerts.shown.first().alert.informativeText));
    // The student must be gone from the class in memory as well as from the file, which is checked
    // next.
    QVERIFY(gym->enumeratorOfRosters().isEmpty());
    // A connection of its own reads what the file really holds, apart from the program's objects.
    // COUNT gives one row even for an empty table, so next must succeed and the number be 0.
    DatabaseConnection db(path);
    QVERIFY(db.open());
    auto students = db.executeQuery(QStringLiteral("SELECT COUNT(*) AS n FROM Student"), {});
    QVERIFY(students && students->next());
    QCOMPARE(students->intForColumn(QStringLiteral("n")), 0);
}

void ClassSetupProgramTest::typedTextIsStoredBeforeTheTabSwitches()
{
    const PeClassPtr gym = gymOf(shell->appDelegate().dataModel());
    parts->tree.controller().selectClass(gym);
    auto* view = qobject_cast<ClassSetupView*>(shell->window().pages()->widget(AppDelegate::ClassSetupTab));
    QLineEdit* name = view->field(ManageClassesController::PeClassName);
    QVERIFY(name->isEnabled());
    // Selecting everything makes the typed text replace "Gym" instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Swim"));
    // No Enter is pressed and the focus is not moved by hand, so the switch itself has to store
    // the pending text. The object fetched earlier must then carry the new name.
    QVERIFY(shell->window().selectTab(AppDelegate::ReportsTab));
    QCOMPARE(gym->peClassName(), QStringLiteral("Swim"));
}

// Supplies main with a QApplication, which the widgets need. The test class is declared in a
// source file, so its moc output is included right after.
QTEST_MAIN(ClassSetupProgramTest)
#include "tst_classsetupprogram.moc"
