/*
 * Checks the dialogs that lead a user to a database file and the bookmark that remembers its path,
 * with scripted answers in place of a user. TestEnvironment queues answers for alerts and panels
 * and records what was shown, so an answer has to be queued before the call that needs it. A fake
 * backend and a recording delegate take the calls that would create, release or validate a file,
 * and the tests compare their lists. Both work just by being alive during the call, since neither
 * is handed to DBFileManager.
 */
#include "DBFileManager.h"
#include "DatabaseFileDelegate.h"
#include "Strings.h"
#include "TestEnvironment.h"
#include "../app/FakeDatabaseBackend.h"

#include <QTest>

namespace {

// Looks expected texts up by key, so the tests pin which message is shown and not its wording.
QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// The application delegate as the dialogs reach it.
struct RecordingDelegate final : DatabaseFileDelegate {
    // Kept in call order and with bare file names, so the expected lists don't depend on where the
    // test's root folder lies.
    QStringList calls;
    RecordingDelegate() { DatabaseFileDelegate::setCurrent(this); }
    // Clears the shared pointer before the object goes, or a later dialog would call into a dead
    // delegate. It resets to null and not to an earlier delegate, so two of these can't be nested.
    ~RecordingDelegate() override { DatabaseFileDelegate::setCurrent(nullptr); }
    void openDatabaseFile() override { calls << QStringLiteral("openDatabaseFile"); }
    void validateVersionFromDatabasePath(const QString& path) override
    {
        // arg() is applied just once, so a percent sign in the file name is not taken for another
        // placeholder.
        calls << QStringLiteral("validate %1").arg(QFileInfo(path).fileName());
    }
    void releaseDatabaseAt(const QString& path) override
    {
        calls << QStringLiteral("release %1").arg(QFileInfo(path).fileName());
    }
};

} // namespace

class TestDBFileManager : public QObject {
    Q_OBJECT
private slots:
    void alertsShowTheirTextsAndButtons_data();
    void alertsShowTheirTextsAndButtons();
    void callbackGetsTheAnswerUnchanged();
    void noDatabaseAlertLeadsOn_data();
    void noDatabaseAlertLeadsOn();
    void createNewMakesAndValidatesTheFile_data();
    void createNewMakesAndValidatesTheFile();
    void createNewCancelledDoesNothing();
    void createNewRefusesANameTooLongForItsJournal();
    void panelsStartInTheOpenDatabasesFolder();
    void createNewThatFailsIsReported_data();
    void createNewThatFailsIsReported();
    void bookmarkResolvesToThePath();
    void nullBookmarkRemovesTheKey();
    void badBookmarksResolveToNothing_data();
    void badBookmarksResolveToNothing();
};

void TestDBFileManager::alertsShowTheirTextsAndButtons_data()
{
    QTest::addColumn<QString>("which");
    // Passed as int, so the table needs no meta type for AlertStyle.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<QStringList>("buttons");
    // Order counts: in noDatabaseAlertLeadsOn() the answer 1000 means the first of these buttons
    // and 1001 the second. The older-format alert has its own order and so can't share this list.
    const QStringList findOrCreate{text("FIND_OTHER_DATABASE"), text("CREATE_NEW_DATABASE")};
    QTest::newRow("no database loaded")
        << "none" << int(AlertStyle::Warning) << text("DATABASE_NOTLOADED_DATABASE")
        << text("DATABASE_INVALID_MSG") << findOrCreate;
    QTest::newRow("older format")
        << "old" << int(AlertStyle::Warning) << text("DATABASE_INVALID_DATABASE")
        << text("DATABASE_OLD_VERSION_MSG")
        << QStringList{text("CONVERT_DATABASE"), text("CREATE_NEW_DATABASE"), text("FIND_OTHER_DATABASE")};
    QTest::newRow("newer format")
        << "new" << int(AlertStyle::Warning) << text("DATABASE_INVALID_DATABASE")
        << text("DATABASE_FUTURE_VERSION_MSG") << findOrCreate;
    QTest::newRow("could not convert")
        << "convert" << int(AlertStyle::Informational) << text("DATABASE_CONVERSION_NO_CONVERT")
        << QString() << QStringList{text("OK_BUTTON_TITLE")};
}

void TestDBFileManager::alertsShowTheirTextsAndButtons()
{
    QFETCH(QString, which);
    QFETCH(int, style);
    QFETCH(QString, message);
    QFETCH(QString, informative);
    QFETCH(QStringList, buttons);
    TestEnvironment env;
    env.alerts.answer(1005); // an answer no alert acts on
    // The two version warnings get an empty callback here, so the answer has to be dropped without
    // calling it.
    if (which == "none")
        DBFileManager::presentNoDbLoadedAlertDialogInWindow(nullptr);
    else if (which == "old")
        DBFileManager::presentOldVersionWarningWithCallback({});
    else if (which == "new")
        DBFileManager::presentNewVersionWarningWithCallback({});
    else
        DBFileManager::presentCouldntConvertMessage();
    QCOMPARE(env.alerts.shown.size(), 1);
    const auto shown = env.alerts.shown.first();
    QVERIFY(!shown.asSheet);
    QCOMPARE(int(shown.alert.style), style);
    QCOMPARE(shown.alert.messageText, message);
    QCOMPARE(shown.alert.informativeText, informative);
    QCOMPARE(shown.alert.buttons, buttons);
    QVERIFY(env.alerts.openPanels.isEmpty() && env.alerts.savePanels.isEmpty());
}

// Answers are used first in, first out: the older-format alert gets 1002 and the newer-format one
// 1001. Both callbacks have run by the time the list is compared, which is why it can be captured
// by reference.
void TestDBFileManager::callbackGetsTheAnswerUnchanged()
{
    TestEnvironment env;
    QList<int> got;
    env.alerts.answer(1002);
    env.alerts.answer(1001);
    DBFileManager::presentOldVersionWarningWithCallback([&](int r) { got << r; });
    DBFileManager::presentNewVersionWarningWithCallback([&](int r) { got << r; });
    QCOMPARE(got, (QList<int>{1002, 1001}));
}

// Finding a file is left to the delegate, while creating one puts up a save panel and calls no
// delegate method. Any other answer ends the flow, as the row with 1002 shows.
void TestDBFileManager::noDatabaseAlertLeadsOn_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("savePanels");
    QTest::newRow("find other") << 1000 << QStringList{"openDatabaseFile"} << 0;
    QTest::newRow("create new") << 1001 << QStringList{} << 1;
    QTest::newRow("other answer") << 1002 << QStringList{} << 0;
}

void TestDBFileManager::noDatabaseAlertLeadsOn()
{
    QFETCH(int, answer);
    QFETCH(QStringList, calls);
    QFETCH(int, savePanels);
    TestEnvironment env;
    RecordingDelegate delegate;
    env.alerts.answer(answer);
    DBFileManager::presentNoDbLoadedAlertDialogInWindow(nullptr);
    QCOMPARE(delegate.calls, calls);
    QCOMPARE(env.alerts.savePanels.size(), savePanels);
}

void TestDBFileManager::createNewMakesAndValidatesTheFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made");
    QTest::newRow("with suffix") << "School.db" << "School.db";
    QTest::newRow("without suffix") << "School" << "School.db";
    QTest::newRow("quoted words and a percent sign") << "Gym 100% \"Fall\" list" << "Gym 100% \"Fall\" list.db";
    // 244 letters and ".db" make 247 bytes, and the 8 of "-journal" bring that to exactly 255. One
    // letter more is refused in createNewRefusesANameTooLongForItsJournal().
    QTest::newRow("longest name") << QString(244, QLatin1Char('n')) << QString(244, QLatin1Char('n')) + ".db";
}

void TestDBFileManager::createNewMakesAndValidatesTheFile()
{
    QFETCH(QString, typed);
    QFETCH(QString, made);
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingDelegate delegate;
    // The panel returns the name as typed, so for "School" the suffix has to be added before the
    // backend gets the path.
    env.alerts.answerPanel(env.root() + '/' + typed);
    DBFileManager::createNewDatabaseFileDialogInWindow(nullptr);

    QCOMPARE(env.alerts.savePanels.size(), 1);
    const SavePanel panel = env.alerts.savePanels.first();
    QCOMPARE(panel.requiredSuffix, QStringLiteral("db"));
    QCOMPARE(panel.title, text("CREATE_NEW_DATABASE"));
    QCOMPARE(panel.prompt, text("CREATE_NEW_DATABASE"));
    QCOMPARE(panel.nameFieldValue, QString());
    // Nothing is open: the panel starts in Documents.
    QCOMPARE(panel.directory, env.documents());
    QCOMPARE(panel.fileTypeName, QStringLiteral("Varnix database"));
    // release comes before validate in the delegate's list. Backend calls are kept in a list of
    // their own, so these two lines don't show where recreate falls between them.
    QCOMPARE(backend.calls, QStringList{"recreate " + made});
    QCOMPARE(delegate.calls, (QStringList{"release " + made, "validate " + made}));
    QVERIFY(QFileInfo::exists(env.root() + '/' + made));
}

// The name itself would still fit, so the refusal is for the journal file that SQLite puts beside
// the database. It has to come before release and recreate, which is why both call lists must be
// empty and no file may appear.
void TestDBFileManager::createNewRefusesANameTooLongForItsJournal()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingDelegate delegate;
    // 245 letters and ".db" make 248 bytes; "-journal" would pass the 255 a name may have.
    const QString name = QString(245, QLatin1Char('n')) + QStringLiteral(".db");
    env.alerts.answerPanel(env.root() + '/' + name);
    DBFileManager::createNewDatabaseFileDialogInWindow(nullptr);

    QVERIFY(backend.calls.isEmpty());
    QVERIFY(delegate.calls.isEmpty());
    QCOMPARE(env.alerts.shown.size(), 1);
    QCOMPARE(env.alerts.shown.first().alert.messageText, text("DATABASE_NAME_TOO_LONG_TITLE"));
    QVERIFY(env.alerts.shown.first().alert.informativeText.contains(QStringLiteral("248 bytes")));
    QVERIFY(env.alerts.shown.first().alert.informativeText.contains(name));
    QVERIFY(!QFileInfo::exists(env.root() + '/' + name));
}

// An open database decides the start folder, in place of the Documents folder used when nothing is
// open. Cancelling is enough here, because the panel is recorded with its directory even when no
// file is chosen.
void TestDBFileManager::panelsStartInTheOpenDatabasesFolder()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    QDir(env.root()).mkpath(QStringLiteral("school"));
    const QString open = env.root() + QStringLiteral("/school/Open.db");
    QVERIFY(FakeDatabaseBackend::writeFile(open, "current"));
    QCOMPARE(backend.openModelDatabaseFile(open), 1);
    QCOMPARE(DBFileManager::databaseDialogFolder(), env.root() + QStringLiteral("/school"));
    env.alerts.answerPanel(std::nullopt);
    DBFileManager::createNewDatabaseFileDialogInWindow(nullptr);
    QCOMPARE(env.alerts.savePanels.first().directory, env.root() + QStringLiteral("/school"));
}

// std::nullopt stands for a cancelled panel. Leaving it must cause no release either, so the
// delegate's list is checked along with the backend's.
void TestDBFileManager::createNewCancelledDoesNothing()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingDelegate delegate;
    env.alerts.answerPanel(std::nullopt);
    DBFileManager::createNewDatabaseFileDialogInWindow(nullptr);
    QVERIFY(backend.calls.isEmpty());
    QVERIFY(delegate.calls.isEmpty());
    QVERIFY(env.alerts.shown.isEmpty());
}

// existed is both the starting state and the expected end state: a failed creation leaves no new
// file behind, but a file that was there before must not be lost.
void TestDBFileManager::createNewThatFailsIsReported_data()
{
    QTest::addColumn<bool>("existed");
    QTest::newRow("new file is removed") << false;
    QTest::newRow("replaced file stays") << true;
}

void TestDBFileManager::createNewThatFailsIsReported()
{
    QFETCH(bool, existed);
    TestEnvironment env;
    FakeDatabaseBackend backend;
    backend.failCreation = true;
    RecordingDelegate delegate;
    const QString path = env.root() + QStringLiteral("/Broken.db");
    if (existed)
        QVERIFY(FakeDatabaseBackend::writeFile(path, "current"));
    env.alerts.answerPanel(path);
    // The buttons of the failure alert would lead on to finding or creating a file, so an answer
    // that belongs to neither ends the flow after one alert.
    env.alerts.answer(1005);
    DBFileManager::createNewDatabaseFileDialogInWindow(nullptr);

    // The release is sent even though creation fails, while validation is left out because there
    // is no new file to check.
    QCOMPARE(delegate.calls, QStringList{"release Broken.db"});
    QCOMPARE(QFileInfo::exists(path), existed);
    QCOMPARE(env.alerts.shown.size(), 1);
    const Alert shown = env.alerts.shown.first().alert;
    QCOMPARE(shown.messageText, text("DATABASE_CREATE_FAILED"));
    QVERIFY(shown.informativeText.contains(path));
    QCOMPARE(shown.buttons, (QStringList{text("FIND_OTHER_DATABASE"), text("CREATE_NEW_DATABASE")}));
}

// Resolves the bytes read back from the defaults and not the ones just made, so saving is part of
// the round trip.
void TestDBFileManager::bookmarkResolvesToThePath()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/Kept.db");
    QVERIFY(FakeDatabaseBackend::writeFile(path, "current"));
    DBFileManager::saveBookMarkWithData(DBFileManager::bookmarkDataFromUrl(QUrl::fromLocalFile(path)));
    const QByteArray stored = env.defaults.dataValue(QStringLiteral("databaseBookmark"));
    QVERIFY(!stored.isEmpty());
    QCOMPARE(DBFileManager::databaseFilePathFromBookmark(stored).toLocalFile(), path);

    // A moved file is no error: the path comes back and the caller finds it missing.
    QFile::remove(path);
    QCOMPARE(DBFileManager::databaseFilePathFromBookmark(stored).toLocalFile(), path);
}

// The key is filled first, because with empty defaults the check would pass even if nothing were
// removed.
void TestDBFileManager::nullBookmarkRemovesTheKey()
{
    TestEnvironment env;
    env.defaults.setValue(QStringLiteral("databaseBookmark"), QByteArray("/x/y.db"));
    DBFileManager::saveBookMarkWithData(QByteArray());
    QVERIFY(!env.defaults.contains(QStringLiteral("databaseBookmark")));
}

// A bookmark has to hold an absolute path: the relative row ends in ".db" and still resolves to
// nothing.
void TestDBFileManager::badBookmarksResolveToNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("relative path") << QByteArray("Documents/Varnix.db");
    QTest::newRow("not a path") << QByteArray("\x01\x02garbage");
}

void TestDBFileManager::badBookmarksResolveToNothing()
{
    QFETCH(QByteArray, data);
    QVERIFY(DBFileManager::databaseFilePathFromBookmark(data).isEmpty());
    // A URL that names no local file gives null data. Handed on to saveBookMarkWithData(), null
    // data removes the stored key, as nullBookmarkRemovesTheKey() shows.
    QVERIFY(DBFileManager::bookmarkDataFromUrl(QUrl(QStringLiteral("https://example.org/a.db"))).isNull());
}

// QTEST_MAIN creates an application object with GUI support when the test is built with it, unlike
// the guiless main of the data model tests.
QTEST_MAIN(TestDBFileManager)
#include "tst_dbfilemanager.moc"
