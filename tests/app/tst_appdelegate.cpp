/*
 * Drives an AppDelegate through launch, opening, converting, creating and closing a database, and
 * checks the alerts shown, the back end's calls, the menu title and the stored defaults. A launch
 * is two calls, applicationWillFinishLaunching and then applicationDidFinishLaunching; many tests
 * skip both and hand a path straight to validateVersionFromDatabasePath. User decisions are
 * scripted beforehand through env.alerts, and a panel without a scripted answer counts as
 * cancelled. The back end's call list, with entries such as "open Varnix.db", then shows which way
 * the delegate went.
 */
#include "AppDelegate.h"
#include "DBFileManager.h"
#include "FakeDatabaseBackend.h"
#include "RecordingParts.h"
#include "RostersTreeLink.h"
#include "ClassTreeController.h"
#include "StandardDefaults.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Written out here and not looked up by key, so a change of wording makes the tests fail. It needs
// fromUtf8 because the trademark sign is outside Latin-1.
const QString kWelcome = QString::fromUtf8(
    "Welcome to Varnix™. An empty database was created for you.\n\nIf you already have a "
    "database, you can open it by selecting \"File\" from the main menu, then selecting \"Open "
    "Database\".");

// Looks the expected wording up by key, so a test pins which message appears and not how it reads.
QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// The main text of each alert shown so far, oldest first, for checking a sequence or the absence
// of a message.
QStringList messages(const ScriptedAlertPresenter& alerts)
{
    QStringList out;
    for (const auto& shown : alerts.shown)
        out << shown.alert.messageText;
    return out;
}

} // namespace

// Tests share no state through this class: each one builds its environment, back end, parts and
// delegate as locals. The order of those declarations matters, since C++ destroys locals in
// reverse and the delegate must go before the things it points to.
class TestAppDelegate : public QObject {
    Q_OBJECT
private slots:
    void firstRunCreatesTheDefaultDatabase();
    void missingBookmarkedFileGetsAFreeName_data();
    void missingBookmarkedFileGetsAFreeName();
    void legacyLocationBecomesTheBookmark();
    void legacyLocationBesideABookmarkIsLeft();
    void openResultLeadsWhereTheAlertsSay_data();
    void openResultLeadsWhereTheAlertsSay();
    void convertedFileIsOpenedAgainAndLoaded();
    void refusedFileLeavesTheOpenOne();
    void unwritableDocumentsEndsWithNoDatabase();
    void freshFileThatDoesNotOpenEndsTheCycle();
    void treeSortOrderFollowsTheTree();
    void startUpRunsItsStepsInOrder();
    void readerAndHubObserversUpdateTheCounts();
    void readerMonitoringFailureIsLogged();
    void reportDatesAreForwardedAndBroadcast();
    void defaultsAreWrittenAtStart();
    void oldIntroductionIsReplaced_data();
    void oldIntroductionIsReplaced();
    void onlyTheFirstOpenedFileIsValidated();
    void terminationClosesTheDatabase();
    void createNewOverTheOpenFileClosesItFirst_data();
    void createNewOverTheOpenFileClosesItFirst();
    void versionStringKeepsMajorAndMinor_data();
    void versionStringKeepsMajorAndMinor();
};

void TestAppDelegate::firstRunCreatesTheDefaultDatabase()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    delegate.applicationWillFinishLaunching();
    // The first half of the launch only sets this placeholder. The database is found or created in
    // the second half.
    QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: None loaded"));
    delegate.applicationDidFinishLaunching();

    const QString path = env.documents() + QStringLiteral("/Varnix.db");
    QVERIFY(QFileInfo::exists(path));
    // A new file takes the ordinary open path after it is created, which is how the title, the
    // bookmark and the tree get set.
    QCOMPARE(backend.calls, (QStringList{"create Varnix.db", "open Varnix.db"}));
    QCOMPARE(backend.databasePath(), path);
    QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: Varnix.db"));
    QCOMPARE(delegate.getCurrentDatabaseLocation(), path);
    QCOMPARE(parts.only("tree.build").size(), 1);

    // Exactly two alerts: the welcome for the new file and the start-up notice. A test that
    // launches must allow for the notice in its counts.
    QCOMPARE(env.alerts.shown.size(), 2);
    const Alert welcome = env.alerts.shown[0].alert;
    QCOMPARE(welcome.messageText, kWelcome);
    QCOMPARE(welcome.style, AlertStyle::Informational);
    QCOMPARE(welcome.informativeText, QString());
    QCOMPARE(welcome.buttons, QStringList{text("OK_BUTTON_TITLE")});
    QVERIFY(!env.alerts.shown[0].asSheet);
    // The welcome runs inside the launch step; the notice is the last step, as a sheet.
    QCOMPARE(env.alerts.shown[1].alert.messageText, text("STARTALERT"));
    QVERIFY(env.alerts.shown[1].asSheet);
}

// A taken name gets "(new)" put before its extension until it is free. With Varnix.db and
// Varnix(new).db both present, the second round gives Varnix(new)(new).db.
void TestAppDelegate::missingBookmarkedFileGetsAFreeName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("created");
    QTest::newRow("default name taken") << QStringList{"Varnix.db"} << "Varnix(new).db";
    QTest::newRow("both names taken") << QStringList{"Varnix.db", "Varnix(new).db"}
                                      << "Varnix(new)(new).db";
}

void TestAppDelegate::missingBookmarkedFileGetsAFreeName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, created);
    TestEnvironment env;
    FakeDatabaseBackend backend;
    for (const QString& name : existing)
        QVERIFY(FakeDatabaseBackend::writeFile(env.documents() + '/' + name, "current"));
    // The bookmark names a file in a folder that was never made, so it leads nowhere. The
    // databases already in Documents are neither opened nor overwritten; they only take up names.
    DBFileManager::saveBookMarkWithData(
        DBFileManager::bookmarkDataFromUrl(QUrl::fromLocalFile(env.root() + "/gone/Deleted.db")));

    // Built without any parts, so the whole launch has to cope with absent links.
    AppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();

    QCOMPARE(backend.calls, (QStringList{"create " + created, "open " + created}));
    QCOMPARE(delegate.databaseMenuTitle(), "Current Database: " + created);
    QCOMPARE(delegate.getCurrentDatabaseLocation(), env.documents() + '/' + created);
    QCOMPARE(messages(env.alerts).first(), kWelcome);
}

void TestAppDelegate::legacyLocationBecomesTheBookmark()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    const QString path = env.root() + QStringLiteral("/School.db");
    QVERIFY(FakeDatabaseBackend::writeFile(path, "current"));
    // The older way of remembering the database: a plain path under this key. No bookmark exists
    // here, so the path is the only trace of the file.
    env.defaults.setValue(QStringLiteral("databaseLocation"), path);

    AppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    // The swap is complete after the first half of the launch: the key is gone and the location
    // already comes from the bookmark, before anything has been opened.
    QVERIFY(!env.defaults.contains(QStringLiteral("databaseLocation")));
    QCOMPARE(delegate.getCurrentDatabaseLocation(), path);
    QVERIFY(env.hasConsoleLine(QStringLiteral(": Removing Old Database Location.  Replace with Bookmark.")));

    delegate.applicationDidFinishLaunching();
    QCOMPARE(backend.calls, QStringList{"open School.db"});
    QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: School.db"));
    // The welcome belongs to a newly created database, and here an existing one was opened.
    QVERIFY(!messages(env.alerts).contains(kWelcome));
}

void TestAppDelegate::legacyLocationBesideABookmarkIsLeft()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    const QString bookmarked = env.root() + QStringLiteral("/Bookmarked.db");
    QVERIFY(FakeDatabaseBackend::writeFile(bookmarked, "current"));
    DBFileManager::saveBookMarkWithData(DBFileManager::bookmarkDataFromUrl(QUrl::fromLocalFile(bookmarked)));
    // Old.db is never written to disk. With a bookmark present the old key is neither followed nor
    // removed, so its value must come through the launch unchanged.
    env.defaults.setValue(QStringLiteral("databaseLocation"), env.root() + QStringLiteral("/Old.db"));

    AppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    QCOMPARE(env.defaults.stringValue(QStringLiteral("databaseLocation")),
             env.root() + QStringLiteral("/Old.db"));
    QCOMPARE(backend.calls, QStringList{"open Bookmarked.db"});
}

// Each row gives the result the back end reports for the file, the button the user presses and
// where that must lead. Result 1 means current, 2 older, 3 newer and -1 not a database; another
// number, such as 7, makes the delegate create a new database without asking. Answers count
// buttons from 1000, so 1001 is the second one. An answer of 0 means that no alert is expected.
void TestAppDelegate::openResultLeadsWhereTheAlertsSay_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("followUp");

    // The same answer means different things in the two button lists: 1000 is "convert" in this
    // one and "find other" in the next, while 1001 is "create new" in both.
    const QStringList oldButtons{text("CONVERT_DATABASE"), text("CREATE_NEW_DATABASE"),
                                 text("FIND_OTHER_DATABASE")};
    const QStringList findOrCreate{text("FIND_OTHER_DATABASE"), text("CREATE_NEW_DATABASE")};
    const QString invalid = text("DATABASE_INVALID_DATABASE");

    QTest::newRow("current version loads") << 1 << 0 << QString() << QString() << QStringList()
                                           << "loaded";
    QTest::newRow("older, convert") << 2 << 1000 << invalid << text("DATABASE_OLD_VERSION_MSG")
                                    << oldButtons << "converted";
    QTest::newRow("older, create new") << 2 << 1001 << invalid << text("DATABASE_OLD_VERSION_MSG")
                                       << oldButtons << "save panel";
    QTest::newRow("older, find other") << 2 << 1002 << invalid << text("DATABASE_OLD_VERSION_MSG")
                                       << oldButtons << "open panel";
    // 1003 matches none of the three buttons, so the delegate must stop without a panel and
    // without another back-end call.
    QTest::newRow("older, closed otherwise") << 2 << 1003 << invalid
                                             << text("DATABASE_OLD_VERSION_MSG") << oldButtons
                                             << "nothing";
    QTest::newRow("newer, find other") << 3 << 1000 << invalid
                                       << text("DATABASE_FUTURE_VERSION_MSG") << findOrCreate
                                       << "open panel";
    QTest::newRow("newer, create new") << 3 << 1001 << invalid
                                       << text("DATABASE_FUTURE_VERSION_MSG") << findOrCreate
                                       << "save panel";
    QTest::newRow("not a database, find other") << -1 << 1000 << invalid
                                                << text("DATABASE_INVALID_MSG") << findOrCreate
                                                << "open panel";
    QTest::newRow("not a database, create new") << -1 << 1001 << invalid
                                                << text("DATABASE_INVALID_MSG") << findOrCreate
                                                << "save panel";
    // No warning columns here, because this result gives an informational alert whose text holds
    // the path. Its checks are in the "new in Documents" branch.
    QTest::newRow("any other result") << 7 << 1000 << QString() << QString() << QStringList()
                                      << "new in Documents";
}

void TestAppDelegate::openResultLeadsWhereTheAlertsSay()
{
    QFETCH(int, result);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QString, informative);
    QFETCH(QStringList, buttons);
    QFETCH(QString, followUp);

    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    const QString path = env.root() + QStringLiteral("/Chosen.db");
    QVERIFY(FakeDatabaseBackend::writeFile(path, "old"));
    // Ties the result to this path, so the outcome comes from the row and not from the file's
    // contents.
    backend.scriptOpen(path, result);
    if (answer)
        env.alerts.answer(answer);

    delegate.validateVersionFromDatabasePath(path);

    // Looks at the first alert only, since an answer may bring up more. The rows without a message
    // are checked in their own branches below.
    if (!message.isEmpty()) {
        QVERIFY(!env.alerts.shown.isEmpty());
        const Alert shown = env.alerts.shown.first().alert;
        QCOMPARE(shown.style, AlertStyle::Warning);
        QCOMPARE(shown.messageText, message);
        QCOMPARE(shown.informativeText, informative);
        QCOMPARE(shown.buttons, buttons);
        QVERIFY(!env.alerts.shown.first().asSheet);
    }

    if (followUp == "loaded") {
        QVERIFY(env.alerts.shown.isEmpty());
        QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: Chosen.db"));
        // Takes just the first two tree calls: the tree is built before its selection is handled.
        // What follows them is left open.
        QCOMPARE(parts.only("tree.").mid(0, 2), (QStringList{"tree.build", "tree.outlineSelected"}));
    } else if (followUp == "converted") {
        QCOMPARE(backend.calls, (QStringList{"open Chosen.db", "convert Chosen.db", "open Chosen.db"}));
        QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: Chosen.db"));
    } else if (followUp == "save panel") {
        // Which panel opened is the whole check here. No path is scripted for it, so it counts as
        // cancelled and nothing is created.
        QCOMPARE(env.alerts.savePanels.size(), 1);
        QCOMPARE(env.alerts.openPanels.size(), 0);
    } else if (followUp == "open panel") {
        QCOMPARE(env.alerts.openPanels.size(), 1);
        QCOMPARE(env.alerts.openPanels.first().allowedFileTypes, QStringList{"db"});
        QCOMPARE(env.alerts.savePanels.size(), 0);
    } else if (followUp == "nothing") {
        QCOMPARE(env.alerts.shown.size(), 1);
        QCOMPARE(env.alerts.openPanels.size() + env.alerts.savePanels.size(), 0);
        QCOMPARE(backend.calls, QStringList{"open Chosen.db"});
    } else if (followUp == "new in Documents") {
        // The replacement goes to Documents under the default name, not beside the file that
        // failed, and then takes the normal open path.
        QCOMPARE(backend.calls, (QStringList{"open Chosen.db", "create Varnix.db", "open Varnix.db"}));
        QCOMPARE(env.alerts.shown.size(), 1);
        const Alert shown = env.alerts.shown.first().alert;
        QCOMPARE(shown.style, AlertStyle::Informational);
        QCOMPARE(shown.messageText,
                 QString::fromUtf8("Varnix™ couldn't open a database at this location:\n\n%1\n\nA "
                                   "new database was created in your Documents Folder.")
                     .arg(path));
        QCOMPARE(shown.buttons, QStringList{text("OK_BUTTON_TITLE")});
        QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: Varnix.db"));
    }
    // A row that ends in a panel or in nothing has loaded no database, so the tree must not have
    // been built.
    if (followUp != "loaded" && followUp != "converted" && followUp != "new in Documents")
        QCOMPARE(parts.only("tree.build").size(), 0);
}

void TestAppDelegate::convertedFileIsOpenedAgainAndLoaded()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    const QString path = env.root() + QStringLiteral("/Old.db");
    QVERIFY(FakeDatabaseBackend::writeFile(path, "old"));

    // The conversion fails first: logged, reported, nothing loaded.
    backend.scriptConversion(3);
    // The delegate wraps this text as "Reason: ...", with a full stop at the end, so a reason is
    // given without one.
    backend.conversionFailureReason = QStringLiteral("it is in use by another program");
    env.alerts.answer(1000);
    delegate.validateVersionFromDatabasePath(path);
    // Two alerts in order: the question whether to convert, answered with 1000, then the report
    // that it failed.
    QCOMPARE(messages(env.alerts),
             (QStringList{text("DATABASE_INVALID_DATABASE"), text("DATABASE_CONVERSION_NO_CONVERT")}));
    QCOMPARE(env.alerts.shown[1].alert.informativeText, QStringLiteral("Reason: it is in use by another program."));
    QCOMPARE(env.alerts.shown[1].alert.style, AlertStyle::Informational);
    QCOMPARE(env.alerts.shown[1].alert.buttons, QStringList{text("OK_BUTTON_TITLE")});
    QVERIFY(env.hasConsoleLine(QStringLiteral("[AppDelegate::validateVersionFromDatabasePath]: We got a problem here fellas")));
    QCOMPARE(parts.only("tree.build").size(), 0);
    // After a failed conversion the back end must not stay connected to the unconverted file.
    QCOMPARE(backend.databasePath(), QString());

    // Then it succeeds: the file is opened again, so the connection names it, and loaded.
    env.alerts.shown.clear();
    env.alerts.answer(1000);
    delegate.validateVersionFromDatabasePath(path);
    // Skips the "open" and "convert" entries of the failed attempt, which stay in the list because
    // only the alerts were cleared.
    QCOMPARE(backend.calls.mid(2), (QStringList{"open Old.db", "convert Old.db", "open Old.db"}));
    QCOMPARE(backend.databasePath(), path);
    QCOMPARE(delegate.getCurrentDatabaseLocation(), path);
    QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: Old.db"));
    QCOMPARE(parts.only("tree.build").size(), 1);
    // Only the question is shown: a conversion without a notice is silent when it succeeds.
    QCOMPARE(env.alerts.shown.size(), 1);

    // A conversion that left rows out says so once the converted file is loaded.
    QVERIFY(FakeDatabaseBackend::writeFile(path, "old"));
    // The file was put back to its old contents above, and the connection left over from the last
    // round is dropped, so this round again starts with nothing open.
    backend.closeDatabase();
    backend.conversionNotice = QStringLiteral("Some rows were not carried over.");
    env.alerts.shown.clear();
    env.alerts.answer(1000);
    delegate.validateVersionFromDatabasePath(path);
    // The question comes first, then the notice. The notice does not count as a failure, so the
    // file ends up open as before.
    QCOMPARE(env.alerts.shown.size(), 2);
    QCOMPARE(env.alerts.shown[1].alert.informativeText, backend.conversionNotice);
    QCOMPARE(backend.databasePath(), path);
}

void TestAppDelegate::refusedFileLeavesTheOpenOne()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    const QString good = env.root() + QStringLiteral("/Good.db");
    const QString bad = env.root() + QStringLiteral("/Bad.db");
    QVERIFY(FakeDatabaseBackend::writeFile(good, "current"));
    // No result is scripted in this test, so the fake back end goes by what the files contain.
    QVERIFY(FakeDatabaseBackend::writeFile(bad, "garbage"));
    delegate.validateVersionFromDatabasePath(good);
    env.alerts.answer(1000); // find other: the open panel is cancelled
    delegate.validateVersionFromDatabasePath(bad);

    // Path, bookmark and title must all still name Good.db. The single build belongs to the first
    // file, and the tree was never cleared, so the refused file changed nothing the user sees.
    QCOMPARE(backend.databasePath(), good);
    QCOMPARE(delegate.getCurrentDatabaseLocation(), good);
    QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: Good.db"));
    QCOMPARE(parts.only("tree.build").size(), 1);
    QVERIFY(!parts.calls.contains("tree.clear"));
}

void TestAppDelegate::unwritableDocumentsEndsWithNoDatabase()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    // A plain file where the Documents folder should be: nothing can be made inside it, even
    // for a user who may write anywhere.
    QVERIFY(QDir(env.documents()).removeRecursively());
    QVERIFY(FakeDatabaseBackend::writeFile(env.documents(), "not a folder"));
    env.alerts.answer(1000); // find other: the open panel is cancelled

    AppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();

    // The failed creation is not followed by an open, nor by a second try under another name.
    QCOMPARE(backend.calls, QStringList{"create Varnix.db"});
    const QStringList shown = messages(env.alerts);
    QCOMPARE(shown.size(), 2); // the failure, then the start-up notice
    QCOMPARE(shown[0], text("DATABASE_CREATE_FAILED"));
    const Alert failed = env.alerts.shown[0].alert;
    QCOMPARE(failed.style, AlertStyle::Warning);
    QVERIFY(failed.informativeText.contains(env.documents() + QStringLiteral("/Varnix.db")));
    // "Find other" is the first button here, so the scripted 1000 leads to the one open panel
    // checked below.
    QCOMPARE(failed.buttons,
             (QStringList{text("FIND_OTHER_DATABASE"), text("CREATE_NEW_DATABASE")}));
    QCOMPARE(env.alerts.openPanels.size(), 1);
    QVERIFY(!shown.contains(kWelcome));
    QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: None loaded"));
    // No bookmark may be left for a file that was never made.
    QVERIFY(!env.defaults.contains(QStringLiteral("databaseBookmark")));
}

void TestAppDelegate::freshFileThatDoesNotOpenEndsTheCycle()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    const QString path = env.root() + QStringLiteral("/Chosen.db");
    const QString fresh = env.documents() + QStringLiteral("/Varnix.db");
    QVERIFY(FakeDatabaseBackend::writeFile(path, "old"));
    // The chosen file and the fresh one both give a result that asks for a new database.
    backend.scriptOpen(path, 7);
    // Without a stop this would go round forever: the chosen file fails, a new one is created,
    // that fails too and asks for another. The call list below shows that the delegate gives up
    // after one fresh file.
    backend.scriptOpen(fresh, 7);
    env.alerts.answer(1000); // find other: the open panel is cancelled

    delegate.validateVersionFromDatabasePath(path);

    QCOMPARE(backend.calls, (QStringList{"open Chosen.db", "create Varnix.db", "open Varnix.db"}));
    QCOMPARE(messages(env.alerts), QStringList{text("DATABASE_CREATE_FAILED")});
    QVERIFY(env.alerts.shown.first().alert.informativeText.contains(fresh));
    // The useless new file is removed again. If it stayed, the default name would be taken and a
    // later attempt would have to use Varnix(new).db.
    QVERIFY(!QFile::exists(fresh));
    // Empty and not "None loaded", because that placeholder is set during launch and this test has
    // none.
    QCOMPARE(delegate.databaseMenuTitle(), QString());
    QCOMPARE(parts.only("tree.build").size(), 0);
}

void TestAppDelegate::treeSortOrderFollowsTheTree()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    // Uses the application's own tree link in place of the recording fake, since the sort order
    // lives in its controller. It is declared before the delegate and so outlives it.
    RostersTreeLink tree;
    ShellParts parts;
    parts.tree = &tree;
    AppDelegate delegate(parts);
    // The link is needed both ways: the delegate reaches the tree through parts, and the tree
    // reaches the delegate through this call.
    tree.setAppDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    QCOMPARE(delegate.treeSortOrder(), 1);

    // The order the user picks in the tree is the one the delegate reports.
    tree.controller().setTreeSortOrder(0);
    QCOMPARE(delegate.treeSortOrder(), 0);
    // Going to 0 and back to 1 shows that the delegate follows the tree each time and doesn't keep
    // the value it had at launch.
    tree.controller().setTreeSortOrder(1);
    QCOMPARE(delegate.treeSortOrder(), 1);
}

void TestAppDelegate::startUpRunsItsStepsInOrder()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();

    // The list is compared as a whole, so an added, missing or moved call fails the test. The
    // first four entries come from applicationWillFinishLaunching, and the workouts field is
    // cleared once in each half. Each date is fetched just before it is passed to the reports, and
    // the counts are refreshed last, after the reader observer is in place.
    const QStringList expected{
        "upload.clearWorkouts", "upload.showHubCount", "hub.sharedManager",
        "hub.addPairedZoppObserver",
        // did finish launching
        "upload.clearWorkouts", "tree.build", "tree.outlineSelected", "tree.setupSorting",
        "usb.startMonitoring", "usb.addConnectionObserver", "dates.restore",
        "reports.startDateChanged", "dates.endOfToday", "reports.endDateChanged",
        "tree.connectOutline", "upload.updateReadersAndHubCount"};
    QCOMPARE(parts.calls, expected);
    QVERIFY(env.hasConsoleLine(QStringLiteral("Varnix: Version: 1.0.0 (1)")));

    // Tab 0 holds from the first moment, but its radio reset and screen view wait for a switch.
    QCOMPARE(delegate.currentTabSelected(), 0);
    QVERIFY(!delegate.printMenuEnabled());
    // The tree's setters add nothing to the call list, so the settings that go with tab 0 are read
    // from the fake: single selection, drag and drop allowed, students not coloured.
    QVERIFY(!parts.tree.multiple);
    QVERIFY(parts.tree.dragAndDrop);
    QVERIFY(!parts.tree.colored);
    QVERIFY(!env.hasConsoleLine(QStringLiteral("AddStudentsTab")));
}

void TestAppDelegate::readerAndHubObserversUpdateTheCounts()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    // Drops the launch calls, so that the comparison below sees only what the observers cause.
    parts.calls.clear();

    parts.pairedObserver(2);
    parts.readerObserver(QStringLiteral("Reader 1"), 0);
    parts.readerObserver(QStringLiteral("Reader 1"), 1);
    // One refresh for each of the three callbacks: the paired hub count and both reader states, 0
    // and 1. The constructor repeats the string three times.
    QCOMPARE(parts.calls, QStringList(3, QStringLiteral("upload.updateReadersAndHubCount")));
    QVERIFY(env.hasConsoleLine(QStringLiteral("Reader: Reader 1 Attached")));
}

void TestAppDelegate::readerMonitoringFailureIsLogged()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    // Has to be set before the launch, because the fake returns it when monitoring is started.
    parts.monitoringStarts = false;
    AppDelegate delegate(parts.parts());
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    QVERIFY(env.hasConsoleLine(QStringLiteral("Varnix: Zento Reader Error")));
    // A failed start is logged but doesn't end the launch: the observer is still registered, and
    // connecting the outline, a later step, still happens.
    QVERIFY(parts.calls.contains("usb.addConnectionObserver"));
    QVERIFY(parts.calls.contains("tree.connectOutline"));
}

void TestAppDelegate::reportDatesAreForwardedAndBroadcast()
{
    TestEnvironment env;
    RecordingParts parts;
    // Neither launched nor given a back end, because passing dates on needs only the parts.
    AppDelegate delegate(parts.parts());
    QSignalSpy posted(&delegate, &AppDelegate::notificationPosted);
    const QDateTime start(QDate(2015, 2, 1), QTime(0, 0));
    const QDateTime end(QDate(2015, 2, 28), QTime(23, 59, 59));
    delegate.startDateChanged(start);
    delegate.endDateChanged(end);

    // Each date goes three ways: to the reports part, out as a signal and into the reports part's
    // notification. This covers the first, and the spy and the notification list cover the others.
    QCOMPARE(parts.dates, (QList<QPair<QString, QDateTime>>{{"start", start}, {"end", end}}));
    QCOMPARE(posted.size(), 2);
    // Both signals have the same notification name. A receiver tells start from end by the "name"
    // entry in the map.
    QCOMPARE(posted[0][0].toString(), QStringLiteral("NOTIFICATION_DATECHANGE"));
    const QVariantMap first = posted[0][1].toMap();
    QCOMPARE(first.value("name").toString(), QStringLiteral("startDate"));
    QCOMPARE(first.value("date").toDateTime(), start);
    const QVariantMap second = posted[1][1].toMap();
    QCOMPARE(second.value("name").toString(), QStringLiteral("endDate"));
    QCOMPARE(second.value("date").toDateTime(), end);
    QCOMPARE(parts.notifications.size(), 2);
    // The part gets the same map as the signal, checked here on the end date.
    QCOMPARE(parts.notifications[1].second, second);
}

void TestAppDelegate::defaultsAreWrittenAtStart()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    AppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    const MemoryUserDefaults& d = env.defaults;

    QCOMPARE(d.value("clearPedometerAfterReading"), QVariant(false));
    QCOMPARE(d.value("kDefaultPhysicalActivityReportCompareClassAvg"), QVariant(true));
    QCOMPARE(d.stringValue("activityReportIntro"), text("PREF_ACTIVITY_REPORT_INTRO"));
    QCOMPARE(d.stringValue("activityReportTitle"), text("PREF_ACTIVITY_REPORT_TITLE"));
    QCOMPARE(d.value("activityReportAddLogo"), QVariant(1));
    QCOMPARE(d.value("kDefaultStortOrderUserDefaults"), QVariant(1));
    // QCOMPARE on QVariant compares the type as well, so the key must hold a real false; an absent
    // key would give an invalid QVariant.
    QCOMPARE(d.value("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints"), QVariant(false));
    // Keys without a default stay absent.
    for (const char* key : {"startupInfo", "kDefaultExportDataBaseWarningMessage",
                            "DateRangeOptionKey", "enableAdvancedReportingOptions"})
        QVERIFY2(!d.contains(QString::fromLatin1(key)), key);
    // The tree's sort order comes from the default of 1 just checked, although no tree is
    // attached.
    QCOMPARE(delegate.treeSortOrder(), 1);

    // What the user set stays.
    TestEnvironment again;
    // The second environment and back end are created while the first ones still exist, and the
    // second delegate has to work with the newer pair.
    FakeDatabaseBackend backend2;
    // The stored values differ from the defaults, so an overwrite would show. The false and the
    // two zeros also count as set: code that tested the value and not whether the key exists would
    // put the defaults back.
    again.defaults.setValue("kDefaultPhysicalActivityReportCompareClassAvg", false);
    again.defaults.setValue("activityReportTitle", "Our Report");
    again.defaults.setValue("activityReportAddLogo", 0);
    again.defaults.setValue("kDefaultStortOrderUserDefaults", 0);
    AppDelegate second;
    second.applicationWillFinishLaunching();
    second.applicationDidFinishLaunching();
    QCOMPARE(again.defaults.value("kDefaultPhysicalActivityReportCompareClassAvg"), QVariant(false));
    QCOMPARE(again.defaults.stringValue("activityReportTitle"), QStringLiteral("Our Report"));
    QCOMPARE(again.defaults.value("activityReportAddLogo"), QVariant(0));
    QCOMPARE(second.treeSortOrder(), 0);
}

void TestAppDelegate::oldIntroductionIsReplaced_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("replaced");
    // QString() is null, so the test below stores nothing and this row covers an absent key.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("old sentence")
        << QStringLiteral("Welcome.  Typically, four days of full-day data is gathered for "
                          "elementary school students and eight for others.")
        << true;
    QTest::newRow("the user's own text") << QStringLiteral("Our school walks every day.") << false;
}

void TestAppDelegate::oldIntroductionIsReplaced()
{
    QFETCH(QString, stored);
    QFETCH(bool, replaced);
    TestEnvironment env;
    // Storing a null string would create the key, and the row is about a key that isn't there.
    if (!stored.isNull())
        env.defaults.setValue("activityReportIntro", stored);
    // Called directly, since replacing the introduction needs no delegate and no launch.
    StandardDefaults::setupStandardUserDefaults();
    QCOMPARE(env.defaults.stringValue("activityReportIntro"),
             replaced ? text("PREF_ACTIVITY_REPORT_INTRO") : stored);
    // The sentence that marks an introduction as old must not occur in its replacement, or the new
    // text would count as old at the next start.
    QVERIFY(!text("PREF_ACTIVITY_REPORT_INTRO").contains(StandardDefaults::oldIntroductionSentence()));
}

void TestAppDelegate::onlyTheFirstOpenedFileIsValidated()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    AppDelegate delegate;
    const QString first = env.root() + QStringLiteral("/First.db");
    const QString second = env.root() + QStringLiteral("/Second.db");
    QVERIFY(FakeDatabaseBackend::writeFile(first, "current"));
    QVERIFY(FakeDatabaseBackend::writeFile(second, "current"));
    // Both files are valid, so the second is left out because of its place in the list and not
    // because it can't be opened. One database is open at a time, and no launch is needed for this
    // call.
    delegate.applicationOpenFiles({first, second});
    QCOMPARE(backend.calls, QStringList{"open First.db"});
    QCOMPARE(delegate.databaseMenuTitle(), QStringLiteral("Current Database: First.db"));
}

void TestAppDelegate::terminationClosesTheDatabase()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    const QString path = env.root() + QStringLiteral("/Open.db");
    QVERIFY(FakeDatabaseBackend::writeFile(path, "current"));
    delegate.validateVersionFromDatabasePath(path);
    delegate.applicationWillTerminate();
    // Closing must be the last thing the back end is asked to do, and the tree is emptied too, so
    // that it doesn't go on showing classes from a closed database.
    QCOMPARE(backend.calls.last(), QStringLiteral("close"));
    QCOMPARE(backend.databasePath(), QString());
    QVERIFY(parts.calls.contains("tree.clear"));
}

void TestAppDelegate::createNewOverTheOpenFileClosesItFirst_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the open file") << QStringLiteral("Open.db");
    // The link has another path but leads to the same file, so comparing the two paths as text
    // would miss that the open database is about to be replaced.
    QTest::newRow("a link to the open file") << QStringLiteral("Link.db");
}

void TestAppDelegate::createNewOverTheOpenFileClosesItFirst()
{
    QFETCH(QString, chosen);
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    const QString path = env.root() + QStringLiteral("/Open.db");
    QVERIFY(FakeDatabaseBackend::writeFile(path, "current"));
    QVERIFY(QFile::link(path, env.root() + QStringLiteral("/Link.db")));
    delegate.validateVersionFromDatabasePath(path);
    // Removes the calls from loading Open.db, so that first() and the build count below refer to
    // the new database only.
    parts.calls.clear();

    // Scripts the path the save panel returns. In both rows the file already exists, so it gets
    // replaced.
    env.alerts.answerPanel(env.root() + QLatin1Char('/') + chosen);
    DBFileManager::createNewDatabaseFileDialogInWindow(nullptr);
    // Skips the "open Open.db" from the setup. The close has to come before "recreate", or the
    // file would be replaced under a live connection.
    QCOMPARE(backend.calls.mid(1),
             (QStringList{"close", "recreate " + chosen, "open " + chosen}));
    // The tree is emptied before anything else happens to it and built once for the new file.
    QCOMPARE(parts.calls.first(), QStringLiteral("tree.clear"));
    QCOMPARE(parts.only("tree.build").size(), 1);
    QCOMPARE(delegate.databaseMenuTitle(), "Current Database: " + chosen);
}

// Cuts at the second full stop, so "1.0.3" gives "1.0". With fewer than two, as in "7" or "2.4",
// the text comes back unchanged.
void TestAppDelegate::versionStringKeepsMajorAndMinor_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no full stop") << "7" << "7";
    QTest::newRow("two parts") << "2.4" << "2.4";
    QTest::newRow("three parts") << "1.0.3" << "1.0";
}

void TestAppDelegate::versionStringKeepsMajorAndMinor()
{
    QFETCH(QString, version);
    QFETCH(QString, shown);
    // A static function of its argument alone, so this test needs neither an environment nor a
    // delegate.
    QCOMPARE(AppDelegate::appVersionString(version), shown);
}

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
