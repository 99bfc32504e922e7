/*
 * Runs ConvertDatabase on files of older formats while something goes wrong, and checks that the
 * source keeps its bytes and that no stray files remain. Trouble comes from three sides: file
 * operations that refuse on request, an SQLite file system that runs out of room, and source files
 * that are damaged, locked or built to run without end. init() puts a fresh environment and the
 * refusing operations in place for each test, and cleanup() takes them out again together with the
 * file system. Most tests hash the source first, convert, and then compare the hash, the folder
 * listings and the log.
 */
#include "ConversionFixtures.h"
#include "CrashedDatabaseFiles.h"

#include "ConversionFileOperations.h"
#include "ConversionLimit.h"
#include "ConvertDatabase.h"
#include "DBContext.h"
#include "DatabaseFileAccess.h"
#include "LockingProgram.h"
#include "StandardPlaces.h"
#include "DatabaseCreator.h"
#include "SystemUserInfo.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

using namespace ConversionFixtures;

namespace {

// File operations that fail where the test says, and otherwise do the real thing.
class FailingFileOperations : public ConversionFileOperations {
public:
    // (operation, first path, second path) -> fail
    std::function<bool(const QString&, const QString&, const QString&)> fails = [](auto&&...) { return false; };
    // A copy that reports success but leaves only half of the file.
    bool truncateCopies = false;
    // Counts the refusals, so a test can tell that its rule was really reached and did not pass
    // because nothing matched.
    int injected = 0;

    // Asks the rule first, then copies for real, and only then cuts the result. A cut copy still
    // returns true and sets no error: one of 40960 bytes is left with 20480, and only a look at
    // the copy itself can show it.
    bool copy(const QString& from, const QString& to, QString* error) override
    {
        if (fails(QStringLiteral("copy"), from, to))
            return refuse(error);
        if (!ConversionFileOperations::copy(from, to, error))
            return false;
        if (truncateCopies) {
            QFile file(to);
            file.resize(file.size() / 2);
        }
        return true;
    }
    bool move(const QString& from, const QString& to, QString* error) override
    {
        return fails(QStringLiteral("move"), from, to) ? refuse(error) : ConversionFileOperations::move(from, to, error);
    }
    bool remove(const QString& path, QString* error) override
    {
        return fails(QStringLiteral("remove"), path, QString()) ? refuse(error) : ConversionFileOperations::remove(path, error);
    }
    QString makePrivateFolder(QString* error) override
    {
        // This operation has no paths, so the rule gets empty ones. Failure is told by an empty
        // return value here, not by false.
        if (fails(QStringLiteral("makePrivateFolder"), QString(), QString())) {
            refuse(error);
            return {};
        }
        return ConversionFileOperations::makePrivateFolder(error);
    }
    bool removeFolder(const QString& path, QString* error) override
    {
        return fails(QStringLiteral("removeFolder"), path, QString()) ? refuse(error)
                                                                      : ConversionFileOperations::removeFolder(path, error);
    }

private:
    // Returns false in each case, so the callers can hand its result straight on. The error
    // pointer may be null.
    bool refuse(QString* error)
    {
        ++injected;
        if (error)
            *error = QStringLiteral("injected failure");
        return false;
    }
};

// A disk that fills up: an SQLite file system over the real one whose writes to files below a
// folder fail with SQLITE_FULL once a budget of bytes is spent.
namespace FullDisk {

// The file system that was the default before install(). Null means the limited one is not
// installed, which uninstall() relies on.
sqlite3_vfs* real = nullptr;
// SQLite keeps a pointer to a registered file system, so this has to outlive the registration and
// cannot be a local of install().
sqlite3_vfs vfs;
// Held in the encoding of file names, since xOpen compares it with the raw name SQLite passes.
QByteArray limitedFolder;
// Bytes that may still be written, shared by all files below the folder. Writing a page twice
// spends it twice, and truncating or deleting a file gives nothing back.
sqlite3_int64 budget = 0;

// What SQLite holds for an open file: this header with the real file system's own file object
// directly behind it in the same block. The base must stay the first member, because SQLite sees
// the block as a plain sqlite3_file.
struct File {
    sqlite3_file base;
    bool limited;
    // One File past this one is the start of the real object; install() asks for a block large
    // enough for both.
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* fileOf(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int xClose(sqlite3_file* f)
{
    File* file = fileOf(f);
    // Without methods the real file was never opened, so there is nothing to close.
    const int rc = file->inner()->pMethods ? file->inner()->pMethods->xClose(file->inner()) : SQLITE_OK;
    return rc;
}
// The plain forwarders must pass the inner object on, because the real methods expect their own
// layout behind the pointer.
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return fileOf(f)->inner()->pMethods->xRead(fileOf(f)->inner(), b, n, o); }
// A write is taken whole or refused whole. With a budget of 5000, a page of 4096 goes through and
// leaves 904; the next page gets SQLITE_FULL and the 904 stay, so a later write of 512 would still
// succeed. Files outside the folder pass without being counted.
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    File* file = fileOf(f);
    if (file->limited) {
        if (budget < n)
            return SQLITE_FULL;
        budget -= n;
    }
    return file->inner()->pMethods->xWrite(file->inner(), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return fileOf(f)->inner()->pMethods->xTruncate(fileOf(f)->inner(), s); }
int xSync(sqlite3_file* f, int flags) { return fileOf(f)->inner()->pMethods->xSync(fileOf(f)->inner(), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return fileOf(f)->inner()->pMethods->xFileSize(fileOf(f)->inner(), s); }
int xLock(sqlite3_file* f, int l) { return fileOf(f)->inner()->pMethods->xLock(fileOf(f)->inner(), l); }
int xUnlock(sqlite3_file* f, int l) { return fileOf(f)->inner()->pMethods->xUnlock(fileOf(f)->inner(), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return fileOf(f)->inner()->pMethods->xCheckReservedLock(fileOf(f)->inner(), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return fileOf(f)->inner()->pMethods->xFileControl(fileOf(f)->inner(), op, a); }
int xSectorSize(sqlite3_file* f) { return fileOf(f)->inner()->pMethods->xSectorSize(fileOf(f)->inner()); }
int xDeviceCharacteristics(sqlite3_file* f) { return fileOf(f)->inner()->pMethods->xDeviceCharacteristics(fileOf(f)->inner()); }

// Version 1 of the methods: no shared memory and no memory mapping, which rollback journals
// do not need.
const sqlite3_io_methods methods = {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                    xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Opens the real file in the space behind the header and decides once, by name, whether its writes
// count.
int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = fileOf(f);
    // SQLite reads this pointer even after a failed open to learn whether xClose is due, so it
    // must not hold leftovers.
    file->base.pMethods = nullptr;
    // Temporary files may come without a name; those are not limited.
    file->limited = name && QByteArray(name).startsWith(limitedFolder);
    const int rc = real->xOpen(real, name, file->inner(), flags, outFlags);
    // Goes by the real file's methods and not by the result code: if the real open failed but left
    // methods, SQLite still has to call xClose, and that call has to reach the real file.
    if (file->inner()->pMethods)
        file->base.pMethods = &methods;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int sync) { return real->xDelete(real, name, sync); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return real->xFullPathname(real, name, n, out); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
int xSleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return real->xGetLastError ? real->xGetLastError(real, n, out) : 0; }

// Becomes the default file system, so connections opened from now on go through it without
// knowing. Each call needs an uninstall() before the next one: otherwise the default found here
// would be this file system itself, and its calls would go round in circles.
void install(const QString& folder, sqlite3_int64 bytes)
{
    real = sqlite3_vfs_find(nullptr);
    vfs = sqlite3_vfs{};
    vfs.iVersion = 1;
    // SQLite allocates this many bytes per open file; header and real object have to fit together.
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "fulldisk";
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    limitedFolder = QFile::encodeName(folder);
    budget = bytes;
    // The 1 makes it the default; the real one stays registered under its own name.
    sqlite3_vfs_register(&vfs, 1);
}

// Does nothing when nothing is installed, so a test may call it early and cleanup() may call it
// again.
void uninstall()
{
    if (!real)
        return;
    sqlite3_vfs_unregister(&vfs);
    // Registering a file system that is already known only makes it the default again.
    sqlite3_vfs_register(real, 1);
    real = nullptr;
}

} // namespace FullDisk

} // namespace

class TestConversionFailures : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // A member, as the shared pointer set in init() refers to it for the whole test.
    FailingFileOperations m_files;

    QString path() const { return m_env->documents() + QStringLiteral("/Varnix.db"); }
    QString temporaryFolder() const { return m_env->root() + QStringLiteral("/tmp"); }
    // The slash is part of the comparison, so a neighbour such as tmp2 does not count as inside.
    bool inTemporaryFolder(const QString& file) const { return file.startsWith(temporaryFolder() + QLatin1Char('/')); }

    // A version-20 file with enough workouts that the conversion writes many pages.
    void writeLargerVersion20File()
    {
        // Adds 3000 workouts to the 6 of version20Rows, with students, days and hours taken in
        // turn. Row 29, for example, belongs to student 5 and was read at 2015-10-02 05:00:00.
        writeDatabase(path(), {version20Schema, version20Rows, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO Workout (StudentId, PedNumber, Steps, SPM, MVPA, ActiveTime, ReadTime) "
            "SELECT 1 + i % 5, 5, i, 120, i % 60, i % 90, printf('2015-10-%02d %02d:00:00', 1 + i % 28, i % 24) FROM n;")});
    }

    // The source is as it was and nothing else of the conversion is left anywhere.
    void verifyUntouched(const QByteArray& original, const QStringList& folderBefore)
    {
        QCOMPARE(fileHash(path()), original);
        // The listing includes hidden files, so a forgotten journal, backup or half-made copy
        // would show up.
        QCOMPARE(entriesOf(m_env->documents()), folderBefore);
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // Clears the rule, the cut-copy flag and the counter of the test before.
        m_files = FailingFileOperations();
        ConversionFileOperations::setShared(&m_files);
        // A fixed user takes the place of the account the tests run under; the name is that of
        // instructor 1 in version20Rows.
        SystemUserInfo::setOverride(SystemUserInfo::User{QStringLiteral("Pat Teacher"), QStringLiteral("pat")});
    }

    // Runs after a failed test too. A failed comparison returns at once, so a test cannot be
    // relied on to undo its own changes, and a limited file system left as default would reach
    // into the next test.
    void cleanup()
    {
        FullDisk::uninstall();
        ConversionFileOperations::setShared(nullptr);
        SystemUserInfo::setOverride(std::nullopt);
        m_env.reset();
    }

    void injectedFileFailureLeavesTheSource_data()
    {
        using Rule = std::function<bool(const TestConversionFailures*, const QString&, const QString&, const QString&)>;
        // Rules get the test object as an argument and ask it for paths only when they run. Qt
        // Test calls this data function before init(), when there is no environment yet for path()
        // to use.
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<bool>("truncate");

        QTest::newRow("private folder cannot be made")
            << Rule([](auto*, const QString& op, auto&, auto&) { return op == QLatin1String("makePrivateFolder"); }) << false;
        // The two step rules tell the moves inside the temporary folder apart by the target's
        // name: this one catches a name that ends in 1.db3, the next one a name without the db3
        // ending.
        QTest::newRow("step cannot move its old file aside")
            << Rule([](auto* t, const QString& op, const QString& from, const QString& to) {
                   return op == QLatin1String("move") && t->inTemporaryFolder(from) && to.endsWith(QLatin1String("1.db3"));
               }) << false;
        QTest::newRow("step cannot move its new file in place")
            << Rule([](auto* t, const QString& op, const QString& from, const QString& to) {
                   return op == QLatin1String("move") && t->inTemporaryFolder(from) && t->inTemporaryFolder(to)
                       && !to.endsWith(QLatin1String("db3"));
               }) << false;
        QTest::newRow("copy beside the source fails")
            << Rule([](auto*, const QString& op, auto&, auto&) { return op == QLatin1String("copy"); }) << false;
        // The rule refuses nothing here; the fault is the cut copy, which reports success.
        QTest::newRow("copy beside the source is cut short")
            << Rule([](auto*, auto&, auto&, auto&) { return false; }) << true;
        QTest::newRow("source cannot become the backup")
            << Rule([](auto* t, const QString& op, const QString& from, auto&) {
                   return op == QLatin1String("move") && from == t->path();
               }) << false;
        // Moves that start from a .backup name are let through, so the source can be put back
        // after the refused rename.
        QTest::newRow("final rename fails, backup is put back")
            << Rule([](auto* t, const QString& op, const QString& from, const QString& to) {
                   return op == QLatin1String("move") && to == t->path() && !from.endsWith(QLatin1String(".backup"));
               }) << false;
        // Also refuses to remove files outside the temporary folder, so a file beside the source
        // may stay behind. The test skips its look at the documents folder for this row.
        QTest::newRow("final rename fails and its clean-up too")
            << Rule([](auto* t, const QString& op, const QString& from, const QString& to) {
                   return (op == QLatin1String("move") && to == t->path() && !from.endsWith(QLatin1String(".backup")))
                       || (op == QLatin1String("remove") && !t->inTemporaryFolder(from));
               }) << false;
    }

    void injectedFileFailureLeavesTheSource()
    {
        using Rule = std::function<bool(const TestConversionFailures*, const QString&, const QString&, const QString&)>;
        QFETCH(Rule, rule);
        QFETCH(bool, truncate);
        writeDatabase(path(), {version20Schema, version20Rows});
        const QByteArray original = fileHash(path());
        // Refers to locals of this test, so the rule must not be asked after the test returns;
        // cleanup() takes the shared pointer away and init() replaces the rule.
        m_files.fails = [&](const QString& op, const QString& a, const QString& b) { return rule(this, op, a, b); };
        m_files.truncateCopies = truncate;

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Failed);
        QCOMPARE(fileHash(path()), original);
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("Varnix: ")).isEmpty());
        // A cut copy counts as no refusal, so that row is let off; the others must have met their
        // rule at least once.
        QVERIFY(truncate || m_files.injected > 0);
        // A listing of the source alone also shows that no backup is left under its own name after
        // being put back.
        if (!QTest::currentDataTag() || QByteArray(QTest::currentDataTag()) != "final rename fails and its clean-up too")
            QCOMPARE(entriesOf(m_env->documents()), QStringList{QStringLiteral("Varnix.db")});
    }

    void finalRenameAndRestoreBothFail()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        const QByteArray original = fileHash(path());
        m_files.fails = [&](const QString& op, const QString&, const QString& to) {
            // Matches each move onto the source's name: the final rename and then the attempt to
            // put the backup back. The move from that name to the backup has another target and
            // succeeds.
            return op == QLatin1String("move") && to == path();
        };

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Failed);
        // Nothing is lost: the file as it was is under its backup name, and the log says so.
        QCOMPARE(fileHash(path() + QStringLiteral("1.backup")), original);
        QCOMPARE(entriesOf(m_env->documents()), QStringList{QStringLiteral("Varnix.db1.backup")});
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("the file as it was is at %1").arg(path() + QStringLiteral("1.backup"))).isEmpty());
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

    void temporaryFolderThatCannotBeRemovedKeepsTheResult()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        m_files.fails = [](const QString& op, auto&, auto&) { return op == QLatin1String("removeFolder"); };
        ConvertDatabase converter;
        // A folder that stays behind is only logged; the result is already in place and counts as
        // converted.
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("Varnix: Unable to delete temporary file: injected failure")).isEmpty());
        QCOMPARE(column(path(), QStringLiteral("SELECT Value FROM Parameters WHERE Name = 'Version'")), QStringList{QStringLiteral("31")});
    }

    void workHappensInAPrivateFolder()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        QStringList copiedFrom;
        QFile::Permissions folderPermissions;
        // Refuses nothing and serves as an observer. The permissions have to be read during the
        // copy, because the folder is gone once the conversion ends.
        m_files.fails = [&](const QString& op, const QString& from, const QString&) {
            if (op == QLatin1String("copy")) {
                copiedFrom << from;
                folderPermissions = QFileInfo(QFileInfo(from).absolutePath()).permissions();
            }
            return false;
        };
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        QCOMPARE(copiedFrom.size(), 1);
        QVERIFY(inTemporaryFolder(copiedFrom.first()));
        // Qt also reports what the current user may do, which repeats the owner's rights here;
        // with those bits masked out, the owner must have all three rights and group and others
        // none.
        QCOMPARE(folderPermissions & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!QFileInfo::exists(QFileInfo(copiedFrom.first()).absolutePath()));
    }

    void unusableFileLeavesTheSource_data()
    {
        QTest::addColumn<QStringList>("scripts");
        // Null and empty differ here: QByteArray() means that the scripts are used, while
        // QByteArray("") asks for a file of zero bytes.
        QTest::addColumn<QByteArray>("bytes"); // written instead of the scripts when given
        // The expected ConversionResult as a number, compared after a cast.
        QTest::addColumn<int>("result");
        QTest::newRow("version 20 without Workout table")
            << QStringList{version20Schema, version20Rows, QStringLiteral("DROP TABLE Workout;")} << QByteArray() << 3;
        // Swaps one statement of the schema: section 0 is the PeClass table, section 1 the Student
        // table that is left out, and section 2 onwards the rest. section() drops the semicolon at
        // the cut, so it is added again.
        QTest::newRow("version 20 student without Gender column")
            << QStringList{version20Schema.section(QLatin1Char(';'), 0, 0) + QLatin1Char(';')
                               + QStringLiteral("CREATE TABLE Student (StudentId INTEGER PRIMARY KEY, ClassId, FirstName, LastName, PedNumber, StudentNumber);")
                               + version20Schema.section(QLatin1Char(';'), 2),
                           QStringLiteral("INSERT INTO Parameters VALUES ('Version', '20'); INSERT INTO Student VALUES (1, 1, 'A', 'B', 1, 'x');")}
            << QByteArray() << 3;
        QTest::newRow("version 10 without user table")
            << QStringList{version10Schema, QStringLiteral("DROP TABLE user;")} << QByteArray() << 3;
        QTest::newRow("version 10 without a reading column")
            << QStringList{version10Schema, QStringLiteral("ALTER TABLE Pedometer_data DROP COLUMN read_time;")} << QByteArray() << 3;
        QTest::newRow("version 30 without Roster table")
            << QStringList{QStringLiteral("CREATE TABLE Parameters (Name, Value); INSERT INTO Parameters VALUES ('Version', '30');"
                                          "CREATE TABLE Instructor (Active); CREATE TABLE Grade (Active); CREATE TABLE PeClass (Active);"
                                          "CREATE TABLE Student (FirstName);")}
            << QByteArray() << 3;
        // One above 31, the version the conversion writes.
        QTest::newRow("newer version") << QStringList{QStringLiteral("CREATE TABLE Parameters (Name, Value); INSERT INTO Parameters VALUES ('Version', '32');")}
                                       << QByteArray() << 3;
        // Plain text of 17 bytes, repeated to 3400, so the file is refused for its content and not
        // for being short.
        QTest::newRow("not a database") << QStringList() << QByteArray("Name,Grade\nAnn,3\n").repeated(200) << 3;
        QTest::newRow("empty file") << QStringList() << QByteArray("") << 3;
    }

    void unusableFileLeavesTheSource()
    {
        QFETCH(QStringList, scripts);
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        // Has to be isNull() and not isEmpty(), or the empty file would be taken for a row with
        // scripts. The file closes at the end of the block, so its bytes are on disk before the
        // hash is taken.
        if (!bytes.isNull()) {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        } else {
            writeDatabase(path(), scripts);
        }
        const QByteArray original = fileHash(path());

        ConvertDatabase converter;
        QCOMPARE(int(converter.convertDb(path())), result);
        verifyUntouched(original, {QStringLiteral("Varnix.db")});
    }

    void damagedDatabaseLeavesTheSource()
    {
        writeLargerVersion20File();
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The header and the first pages survive, but the pages in the second half are missing, so
        // the file looks like a database until they are needed.
        file.resize(file.size() / 2);
        file.close();
        // Taken after the cut: the damaged file is what must stay as it is.
        const QByteArray original = fileHash(path());

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Failed);
        verifyUntouched(original, {QStringLiteral("Varnix.db")});
    }

    void leftOverJournalIsPlayedIntoTheCopyOnly_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("firstName"); // of student 1 in the converted file
        // A crashed transaction is undone; a committed one that only the log holds is kept.
        QTest::newRow("hot rollback journal") << QStringLiteral("-journal")
            << QStringLiteral("UPDATE Student SET FirstName = 'Crashed';"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                              "INSERT INTO Workout (StudentId, PedNumber, Steps) SELECT 1, 1, i FROM n;")
            << QStringLiteral("Ann");
        // The change is committed but lives in the log alone. A copy of the main file without its
        // log would still say Ann.
        QTest::newRow("write-ahead log") << QStringLiteral("-wal")
            << QStringLiteral("UPDATE Student SET FirstName = 'Logged' WHERE StudentId = 1;") << QStringLiteral("Logged");
    }

    void leftOverJournalIsPlayedIntoTheCopyOnly()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, change);
        QFETCH(QString, firstName);
        const QString schema = version20Schema + version20Rows;
        QVERIFY(suffix == QLatin1String("-wal") ? CrashedDatabaseFiles::leaveWriteAheadLog(path(), schema, change)
                                                : CrashedDatabaseFiles::leaveHotJournal(path(), schema, change));
        const QByteArray original = fileHash(path());
        // The companion gets its own hash, because opening the source itself would play the
        // journal in and change or remove it.
        const QByteArray journalHash = fileHash(path() + suffix);

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        // The backup is the file as it lay, with its companion; nothing is left beside the result.
        QCOMPARE(entriesOf(m_env->documents()),
                 (QStringList{QStringLiteral("Varnix.db"), QStringLiteral("Varnix.db1.backup"), QStringLiteral("Varnix.db1.backup") + suffix}));
        QCOMPARE(fileHash(path() + QStringLiteral("1.backup")), original);
        QCOMPARE(fileHash(path() + QStringLiteral("1.backup") + suffix), journalHash);
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
        QVERIFY(column(path(), QStringLiteral("SELECT FirstName FROM Student")).contains(firstName));
        QCOMPARE(column(path(), QStringLiteral("SELECT Value FROM Parameters WHERE Name = 'Version'")), QStringList{QStringLiteral("31")});
    }

    // SQLite does not take a journal of zero bytes for a crashed transaction, so there is nothing
    // to play in. The empty file must not stay beside the result either.
    void emptyJournalDoesNotStopTheConversion()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        QFile journal(path() + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.close();
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        QVERIFY(!QFileInfo::exists(path() + QStringLiteral("-journal")));
    }

    void fileThatCannotBeTakenIsRefusedBeforeAnyCopy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another program writes it") << "locked" << "it is in use by another program";
        QTest::newRow("write-protected") << "read-only" << "the file is write-protected";
        // Each kind is set up by hand in the test; the reason is the start of the message the
        // converter has to give.
        QTest::newRow("name too long for its journal") << "long name" << "the file name is too long";
    }

    void fileThatCannotBeTakenIsRefusedBeforeAnyCopy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString file = path();
        // The name has 248 characters, which a file system with the usual limit of 255 accepts.
        // With -journal added it has 256, one too many.
        if (kind == QLatin1String("long name"))
            file = m_env->documents() + QLatin1Char('/') + QString(245, QLatin1Char('n')) + QStringLiteral(".db");
        // Written under a short name: SQLite could not make the long one's journal either.
        writeDatabase(path(), {version20Schema, version20Rows});
        if (file != path())
            QVERIFY(QFile::rename(path(), file));
        const QByteArray original = fileHash(file);
        // Read from the folder and not written out, as the file's name differs between the rows.
        const QStringList before = entriesOf(m_env->documents());
        // Declared outside the branch so that the other program holds its lock until the test
        // ends.
        std::unique_ptr<LockingProgram> other;
        if (kind == QLatin1String("locked")) {
            other = std::make_unique<LockingProgram>(file);
            QVERIFY(other->locked());
        } else if (kind == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }

        ConvertDatabase converter;
        // CouldNotOpen, unlike Failed, stands for a file that was refused before any work on it
        // began.
        QCOMPARE(converter.convertDb(file), ConversionResult::CouldNotOpen);
        QVERIFY2(converter.lastFailureReason().startsWith(reason), qPrintable(converter.lastFailureReason()));
        QVERIFY(!m_env->systemLogLines.filter(reason).isEmpty());
        QCOMPARE(fileHash(file), original);
        QCOMPARE(entriesOf(m_env->documents()), before);
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

    void unusableTemporaryFolderFallsBackToTheSystemOne()
    {
        writeDatabase(path(), {version20Schema, version20Rows});
        // A file where the temporary folder should be: no folder can be made there.
        QDir(temporaryFolder()).removeRecursively();
        QFile blocker(temporaryFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString usedFolder;
        m_files.fails = [&](const QString& op, const QString& from, const QString&) {
            // Keeps the first copy's folder only, which is the private folder the conversion
            // worked in.
            if (op == QLatin1String("copy") && usedFolder.isEmpty())
                usedFolder = QFileInfo(from).absolutePath();
            return false;
        };
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        QVERIFY2(usedFolder.startsWith(QStringLiteral("/tmp/Varnix-")), qPrintable(usedFolder));
        QVERIFY(!QFileInfo::exists(usedFolder));
    }

    void noTemporaryFolderNamesTheFoldersTried()
    {
        QString error;
        // Without the test root the folder is looked for through TMPDIR, which is what this test
        // is about.
        StandardPlaces::overrideRoot(QString());
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray("/proc/no-such-folder"));
        const QString made = DatabaseFileAccess::makePrivateFolder(&error);
        qputenv("TMPDIR", saved);
        // Environment and root are restored before the first check, because a failed check returns
        // at once.
        StandardPlaces::overrideRoot(m_env->root());
        // The system's folder stands in, and the log names the folder that could not be used.
        QVERIFY2(made.startsWith(QStringLiteral("/tmp/Varnix-")), qPrintable(error));
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("/proc/no-such-folder (TMPDIR, which does not exist)")).isEmpty());
        // This folder was made by a direct call and lies outside the test's root, so no conversion
        // and no environment would remove it.
        DatabaseFileAccess::removeFolder(made);
    }

    void sourceThatCannotBeOpened()
    {
        // A folder under the database's name exists but cannot be opened as a file. It must still
        // be there afterwards.
        QVERIFY(QDir(m_env->documents()).mkdir(QStringLiteral("Varnix.db")));
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::CouldNotOpen);
        QCOMPARE(entriesOf(m_env->documents()), QStringList{QStringLiteral("Varnix.db")});
        QCOMPARE(entriesOf(temporaryFolder()), QStringList());
    }

    void fullDiskLeavesTheSource_data()
    {
        // Turned into a budget of bytes written: 0.5 with a source of 100000 bytes allows 50000.
        // Journals and rewritten pages draw on it too, so a share says how far the conversion gets
        // and not how large its files are.
        QTest::addColumn<double>("share"); // of the source's size that still fits on the disk
        QTest::newRow("nothing fits") << 0.0;
        QTest::newRow("half the copy fits") << 0.5;
        QTest::newRow("the copy fits") << 1.2;
        QTest::newRow("the copy and part of the new file fit") << 1.8;
        QTest::newRow("almost everything fits") << 2.6;
    }

    void fullDiskLeavesTheSource()
    {
        QFETCH(double, share);
        writeLargerVersion20File();
        const QByteArray original = fileHash(path());
        // Installed after the source is written and hashed. Only files below the temporary folder
        // are limited, so the failure strikes the working files and not the documents folder.
        FullDisk::install(temporaryFolder(), sqlite3_int64(QFileInfo(path()).size() * share));

        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Failed);
        FullDisk::uninstall();
        verifyUntouched(original, {QStringLiteral("Varnix.db")});
        // SQLite's own text for SQLITE_FULL, which shows that the conversion failed for want of
        // room and not for another reason.
        QVERIFY(!m_env->systemLogLines.filter(QStringLiteral("database or disk is full")).isEmpty());
    }

    void viewWhereTheConversionReadsIsRefused_data()
    {
        QTest::addColumn<QStringList>("scripts");
        QTest::addColumn<QString>("reason");
        QTest::newRow("version 20 students as a view without end")
            << QStringList{version20Schema, version20Rows, QStringLiteral(
                   "DROP TABLE Student; CREATE VIEW Student AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                   "FROM n) SELECT i AS StudentId, 1 AS ClassId, 'Kid' AS FirstName, 'Endless' AS LastName, i % 5 AS "
                   "PedNumber, 1 AS Gender, 'S' || i AS StudentNumber FROM n;")}
            << "Student is a view, not a table";
        // The view is named in lower case. SQLite compares names without regard to case, so the
        // check has to do so too, while the message keeps the table's usual spelling.
        QTest::newRow("version 20 workouts as a view")
            << QStringList{version20Schema, version20Rows,
                           QStringLiteral("ALTER TABLE Workout RENAME TO Stored; CREATE VIEW workout AS SELECT * FROM Stored;")}
            << "Workout is a view, not a table";
        QTest::newRow("version 10 readings as a view")
            << QStringList{version10Schema, version10Rows,
                           QStringLiteral("ALTER TABLE Pedometer_data RENAME TO Readings; "
                                          "CREATE VIEW Pedometer_data AS SELECT * FROM Readings;")}
            << "Pedometer_data is a view, not a table";
    }

    // The check comes before any step runs, so a file that would feed one without end is refused
    // at once and left as it was.
    void viewWhereTheConversionReadsIsRefused()
    {
        QFETCH(QStringList, scripts);
        QFETCH(QString, reason);
        writeDatabase(path(), scripts);
        const QByteArray original = fileHash(path());
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Failed);
        // The whole message is compared, so the refusal must name the view and cannot be some
        // later failure.
        QCOMPARE(converter.lastFailureReason(), reason);
        verifyUntouched(original, {QStringLiteral("Varnix.db")});
        QVERIFY(!m_env->systemLogLines.filter(reason).isEmpty());
    }

    void statementsStopAtTheirBound_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("reason");
        // Writes blobs of 4000 bytes, so about 1050 rows reach 4 MB; the row expects the size
        // bound to strike before the time bound.
        QTest::newRow("a trigger that inserts without end")
            << "INSERT INTO Junk WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
               "SELECT randomblob(4000) FROM n;"
            << "the conversion was stopped when its files passed 4 MB";
        // Only counts and writes nothing, so the files never grow and time alone can stop it. The
        // bound of 300 milliseconds reads as 0 in whole seconds.
        QTest::newRow("a trigger that counts without end")
            << "SELECT COUNT(*) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n);"
            << "the conversion was stopped after 0 seconds";
    }

    // A version-30 file brings its own triggers along, and the conversion's updates fire them:
    // whatever they do, the statements stop at the bound and the file stays as it was.
    void statementsStopAtTheirBound()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, reason);
        QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path()));
        // Starts from a file of the current format and sets its version back to 30. The instructor
        // is needed because a trigger fires once per updated row and would stay silent on an empty
        // table. The trigger comes last, so nothing in this script sets it off.
        writeDatabase(path(), {QStringLiteral(
            "UPDATE Parameters SET Value = '30' WHERE Name = 'Version';"
            "INSERT INTO Instructor (InstructorId, InstructorName, Active) VALUES (x'01', 'Hidden', 0);"
            "CREATE TABLE Junk (Data BLOB);"
            "CREATE TRIGGER Endless AFTER UPDATE ON Instructor BEGIN %1 END;").arg(trigger)});
        const QByteArray original = fileHash(path());
        // Small bounds keep the test short: 300 milliseconds and 4 MB.
        ConversionLimit::setBoundsForTesting(std::chrono::milliseconds(300), 4 * 1024 * 1024);
        ConvertDatabase converter;
        const ConversionResult result = converter.convertDb(path());
        // Set to zero ahead of the comparisons, since a failed one returns at once and cleanup()
        // does not touch the bounds. Zero does not stop a conversion straight away: the next test
        // converts a larger file with it.
        ConversionLimit::setBoundsForTesting(std::chrono::milliseconds(0), 0);
        QCOMPARE(result, ConversionResult::Failed);
        QVERIFY2(converter.lastFailureReason().startsWith(reason), qPrintable(converter.lastFailureReason()));
        verifyUntouched(original, {QStringLiteral("Varnix.db")});
    }

    // The counterpart to the full disk: the same file system with a hundred times the source's
    // size. It shows that the failures above come from the budget and not from the forwarding
    // itself.
    void diskWithRoomConverts()
    {
        writeLargerVersion20File();
        FullDisk::install(temporaryFolder(), sqlite3_int64(QFileInfo(path()).size() * 100));
        ConvertDatabase converter;
        QCOMPARE(converter.convertDb(path()), ConversionResult::Converted);
        FullDisk::uninstall();
        // The 3000 added workouts and the 6 of version20Rows all arrive.
        QCOMPARE(count(path(), QStringLiteral("SELECT COUNT(*) FROM Workout")), 3006);
    }
};

QTEST_GUILESS_MAIN(TestConversionFailures)
#include "tst_conversion_failures.moc"
