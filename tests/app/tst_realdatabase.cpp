/*
 * Runs the application shell with the real data layer and class tree on database files under the
 * test environment's folders. A test creates TestEnvironment first, then ProgramParts and
 * ApplicationShell, attaches the parts to the shell's delegate and launches; the refusal of a
 * non-database does with a bare delegate. Results are checked on two sides: what delegate, tree
 * and alerts report, and what the file holds when read through a separate connection. DBContext
 * and DataModel keep process-wide state, so the open database has to be closed between tests.
 */
#include "ApplicationShell.h"
#include <QAction>
#include "ClassTreeController.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "ProgramParts.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include <QTest>

namespace {

// A file that does not open gives -2 instead of a version.
int storedVersion(const QString& path)
{
    DatabaseConnection db(path);
    if (!db.open())
        return -2;
    return DBContext::readVersion(db);
}

// Gives -1 when the file does not open, the query fails or no row comes back, so 0 means that the
// table was read and is empty.
int instructorRows(const QString& path)
{
    DatabaseConnection db(path);
    if (!db.open())
        return -1;
    auto rows = db.executeQuery(QStringLiteral("SELECT COUNT(*) AS n FROM Instructor"));
    return rows && rows->next() ? rows->intForColumn(QStringLiteral("n")) : -1;
}

// Only the class tree of the program's parts: the hub and reader managers live for the whole
// process and would outlive each test's clock.
ShellParts treeOnly(ProgramParts& parts)
{
    // The pointer leads into the caller's ProgramParts, which must therefore outlive the shell;
    // the tests declare it before the shell for that reason.
    ShellParts p;
    p.tree = &parts.tree;
    return p;
}

} // namespace

// The shell on the real data layer, the real class tree and real files.
class TestRealDatabase : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function, also when a failed check has made it return
    // early.
    void cleanup() { DBContext::shared().closeDatabase(); }
    void firstRunMakesACurrentFileAndTheNextRunFindsIt();
    void fileOfANewerVersionIsRefused();
    void fileThatIsNoDatabaseIsRefused();
    void createNewOverTheOpenFileEmptiesIt();
};

void TestRealDatabase::firstRunMakesACurrentFileAndTheNextRunFindsIt()
{
    TestEnvironment env;
    const QString path = env.documents() + QStringLiteral("/Varnix.db");
    {
        // The block is the first run of the program: shell and parts are destroyed at its end, and
        // just the file and the stored settings carry over.
        ProgramParts parts;
        ApplicationShell shell(treeOnly(parts));
        parts.attach(shell.appDelegate());
        shell.launch({});
        QCOMPARE(storedVersion(path), DBContext::currentVersion);
        QVERIFY(shell.appDelegate().dataModel());
        QCOMPARE(shell.appDelegate().dataModel()->databasePath(), path);
        QCOMPARE(parts.tree.controller().treeController().arrangedObjects().size(), 0);
        QVERIFY(shell.appDelegate().dataModel()->newInstructorWithName(QStringLiteral("Ms. Kay"),
                                                                        QStringLiteral("7")));
        shell.appDelegate().applicationWillTerminate();
    }
    // The queue is static, so one left over here could serve the second run from the first run's
    // connection.
    QVERIFY(!DataModel::currentDBQueue());

    // Drops the first run's alerts, so that the count of 1 below belongs to the second launch
    // alone.
    env.alerts.shown.clear();
    ProgramParts parts;
    ApplicationShell shell(treeOnly(parts));
    parts.attach(shell.appDelegate());
    shell.launch({});
    // Found by its bookmark: no welcome, and the tree shows what the file holds.
    QCOMPARE(env.alerts.shown.size(), 1);
    QCOMPARE(env.alerts.shown.first().alert.messageText, Strings::localized("STARTALERT"));
    // The one entry is Ms. Kay, added before the first run ended; the tree was empty then, so she
    // can have come from the file alone.
    QCOMPARE(parts.tree.controller().treeController().arrangedObjects().size(), 1);
    QCOMPARE(shell.window().databaseMenuItem()->text(), QStringLiteral("Current Database: Varnix.db"));
}

void TestRealDatabase::fileOfANewerVersionIsRefused()
{
    TestEnvironment env;
    ProgramParts parts;
    ApplicationShell shell(treeOnly(parts));
    parts.attach(shell.appDelegate());
    shell.launch({});
    const QString current = env.documents() + QStringLiteral("/Varnix.db");

    const QString newer = env.root() + QStringLiteral("/Future.db");
    // The file starts as a regular empty database; raising its stored version to 99 is the single
    // thing that makes it unacceptable.
    QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(newer));
    {
        DatabaseConnection db(newer);
        QVERIFY(db.open());
        QVERIFY(db.executeUpdate(QStringLiteral("UPDATE Parameters SET Value = ? WHERE Name = 'Version'"),
                                 {QStringLiteral("99")}));
    }
    env.alerts.shown.clear();
    env.alerts.answer(1000); // find other: cancelled
    shell.appDelegate().validateVersionFromDatabasePath(newer);

    QCOMPARE(env.alerts.shown.size(), 1);
    QCOMPARE(env.alerts.shown.first().alert.informativeText,
             Strings::localized("DATABASE_FUTURE_VERSION_MSG"));
    // Answer 1000 led to one open panel. No answer was prepared for it, so no other file was
    // picked.
    QCOMPARE(env.alerts.openPanels.size(), 1);
    // Data model, shared context and delegate each know the open path. A refusal must leave all
    // three on the old file.
    QCOMPARE(shell.appDelegate().dataModel()->databasePath(), current);
    QCOMPARE(DBContext::shared().databasePath(), current);
    QCOMPARE(shell.appDelegate().getCurrentDatabaseLocation(), current);
}

void TestRealDatabase::fileThatIsNoDatabaseIsRefused()
{
    TestEnvironment env;
    // This delegate is never launched, so no database is open beforehand and the checks at the end
    // see just what the refused file left behind.
    AppDelegate delegate;
    const QString junk = env.root() + QStringLiteral("/Notes.db");
    {
        // The block closes the file, which puts the text on disk before the delegate reads it.
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("These are not the tables you are looking for.");
    }
    env.alerts.answer(1003);
    delegate.validateVersionFromDatabasePath(junk);
    QCOMPARE(env.alerts.shown.size(), 1);
    // The alert's own text, and why.
    QCOMPARE(env.alerts.shown.first().alert.informativeText,
             Strings::localized("DATABASE_INVALID_MSG") + QStringLiteral("\n\nReason: it is not a database."));
    QVERIFY(!DataModel::currentDBQueue());
    QCOMPARE(delegate.databaseMenuTitle(), QString());
}

void TestRealDatabase::createNewOverTheOpenFileEmptiesIt()
{
    TestEnvironment env;
    ProgramParts parts;
    ApplicationShell shell(treeOnly(parts));
    parts.attach(shell.appDelegate());
    shell.launch({});
    const QString path = env.documents() + QStringLiteral("/Varnix.db");
    QVERIFY(shell.appDelegate().dataModel()->newInstructorWithName(QStringLiteral("Mr. Lee"), QString()));
    // Loads the same path again; the tree then lists Mr. Lee, and the separate count shows that he
    // is in the file too.
    shell.appDelegate().loadDatabaseObjectsFromPath(path);
    QCOMPARE(parts.tree.controller().treeController().arrangedObjects().size(), 1);
    QCOMPARE(instructorRows(path), 1);

    // The answer is prepared first because the panel opens inside the menu command. It names the
    // file that is already open.
    env.alerts.answerPanel(path);
    shell.menu().newDatabase();

    // The row count goes from 1 to 0 while the open path stays the same.
    QCOMPARE(instructorRows(path), 0);
    QCOMPARE(DBContext::shared().databasePath(), path);
    QCOMPARE(parts.tree.controller().treeController().arrangedObjects().size(), 0);
    // A selection kept from before would refer to an instructor the file no longer holds.
    QVERIFY(!CurrentlySelected::shared().instructor());
    QCOMPARE(shell.appDelegate().dataModel()->countOfInstructors(), 0);
}

QTEST_MAIN(TestRealDatabase)
#include "tst_realdatabase.moc"
