#include "ConvertDatabase.h"

#include "Convert10to20.h"
#include "Convert20to30.h"
#include "Convert30to31.h"
#include "ConversionFileOperations.h"
#include "ConversionSql.h"
#include "DBContext.h"
#include "DatabaseConnection.h"
#include "SystemLog.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

void log(const QString& line)
{
    SystemLog::write(line);
}

// The private folder of one conversion, removed with everything in it however the run ends.
class PrivateFolder {
public:
    explicit PrivateFolder(QString path) : m_path(std::move(path)) {}
    ~PrivateFolder()
    {
        QString error;
        if (!ConversionFileOperations::shared().removeFolder(m_path, &error))
            log(QStringLiteral("Varnix: Unable to delete temporary file: %1").arg(error));
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

struct BackupDeleter {
    void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

// Copies the database through SQLite rather than as bytes, so what SQLite sees is what is copied.
bool copyDatabase(DatabaseConnection& source, const QString& target, QString* error)
{
    DatabaseConnection destination(target);
    if (!destination.openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
        *error = destination.lastErrorMessage();
        return false;
    }
    std::unique_ptr<sqlite3_backup, BackupDeleter> backup(
        sqlite3_backup_init(destination.handle(), "main", source.handle(), "main"));
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(destination.handle()));
        return false;
    }
    const int rc = sqlite3_backup_step(backup.get(), -1);
    const int finished = sqlite3_backup_finish(backup.release());
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        *error = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished)),
                                               QString::fromUtf8(sqlite3_errmsg(destination.handle())));
        return false;
    }
    // The copy takes over a write-ahead-log mode of the source; in the program's own rollback
    // mode no connection of the steps or of the final check leaves a -wal or -shm file behind,
    // to lie beside the converted file under a name it no longer has.
    ResultSetPtr mode = destination.executeQuery(QStringLiteral("PRAGMA journal_mode = DELETE"));
    const QString journalMode = mode && mode->next() ? mode->stringForColumnIndex(0) : QString();
    mode.reset();
    if (journalMode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("the copy cannot leave write-ahead-log mode (%1)").arg(destination.lastErrorMessage());
        return false;
    }
    destination.close();
    return true;
}

// The converted file as it lies beside the source must be whole and of the final version.
bool checkConverted(const QString& path, qint32 expectedVersion, QString* error)
{
    DatabaseConnection db(path);
    if (!db.openWithFlags(SQLITE_OPEN_READONLY)) {
        *error = db.lastErrorMessage();
        return false;
    }
    ResultSetPtr rows = db.executeQuery(QStringLiteral("PRAGMA integrity_check"));
    if (!rows || !rows->next()) {
        *error = QStringLiteral("the integrity check did not run: %1").arg(db.lastErrorMessage());
        return false;
    }
    const QString verdict = rows->stringForColumnIndex(0);
    rows.reset();
    if (verdict != QLatin1String("ok")) {
        *error = QStringLiteral("the integrity check found: %1").arg(verdict);
        return false;
    }
    const qint32 version = ConvertDatabase::getVersionNumber(db);
    if (version != expectedVersion) {
        *error = QStringLiteral("the converted file has version %1").arg(version);
        return false;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.canonicalFilePath().isEmpty() || second.canonicalFilePath().isEmpty())
        return first.absoluteFilePath() == second.absoluteFilePath();
    return first.canonicalFilePath() == second.canonicalFilePath();
}

void removeQuietly(const QString& path)
{
    ConversionFileOperations& files = ConversionFileOperations::shared();
    QString error;
    if (files.exists(path) && !files.remove(path, &error))
        log(QStringLiteral("Varnix: Unable to delete temporary file: %1").arg(error));
}

} // namespace

ConvertDatabase::ConvertDatabase()
{
    m_converters.push_back(std::make_unique<Convert10to20>());
    m_converters.push_back(std::make_unique<Convert20to30>());
    m_converters.push_back(std::make_unique<Convert30to31>());
}

ConvertDatabase::~ConvertDatabase() = default;

ConversionResult ConvertDatabase::convertDb(const QString& path)
{
    ConversionFileOperations& files = ConversionFileOperations::shared();
    if (!files.exists(path))
        return ConversionResult::NoFile;

    // The data layer never keeps an older file open, but should it hold this very file, the file
    // must be let go before it is replaced.
    DBContext& context = DBContext::shared();
    if (context.dbQueue() && sameFile(context.databasePath(), path))
        context.closeDatabase();

    // Read-write without creating, though nothing of the conversion writes to the file it
    // converts: only a connection that may write takes away, when it closes, the -wal and -shm
    // files that reading a file in write-ahead-log mode makes beside it.
    DatabaseConnection source(path);
    if (!source.openWithFlags(SQLITE_OPEN_READWRITE)) {
        log(QStringLiteral("Varnix: Conversion failed: %1 cannot be opened: %2").arg(path, source.lastErrorMessage()));
        return ConversionResult::CouldNotOpen;
    }
    // Reading would roll a left-over journal into the file, or leave out what only the
    // write-ahead log holds; either way the file is not taken as it lies.
    for (const char* suffix : {"-journal", "-wal"}) {
        const QString journal = path + QLatin1String(suffix);
        if (files.exists(journal)) {
            log(QStringLiteral("Varnix: Conversion failed: %1 lies beside the database; the file is left as it is")
                    .arg(journal));
            return ConversionResult::Failed;
        }
    }

    QString error;
    const QString folderPath = files.makePrivateFolder(&error);
    if (folderPath.isEmpty()) {
        log(QStringLiteral("Varnix: Conversion failed: %1").arg(error));
        return ConversionResult::Failed;
    }
    PrivateFolder folder(folderPath);

    try {
        const QString workPath = DatabaseConversion::getTemporaryFilename(folder.path());
        if (!copyDatabase(source, workPath, &error)) {
            log(QStringLiteral("Varnix: Conversion failed: Unable to copy %1: %2").arg(path, error));
            return ConversionResult::Failed;
        }
        source.close();

        // The version is read from the copy, so that the steps see the file the version came from.
        qint32 version = -1;
        if (DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(workPath, SQLITE_OPEN_READONLY)) {
            version = getVersionNumber(*queue);
            queue->close();
        }

        const qint32 finalVersion = m_converters.back()->getEndingVersionNumber();
        if (version > finalVersion) {
            log(QStringLiteral("Varnix: Conversion failed: the file has version %1, newer than %2")
                    .arg(version)
                    .arg(finalVersion));
            return ConversionResult::Failed;
        }
        for (const std::unique_ptr<DatabaseConversion>& step : m_converters) {
            if (version >= step->getEndingVersionNumber())
                continue;
            if (!step->convertDatabase(workPath))
                return ConversionResult::Failed;
            version = step->getEndingVersionNumber();
        }
        if (version >= finalVersion) {
            DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(workPath, SQLITE_OPEN_READWRITE);
            if (queue) {
                updateParametersToNewVersion(version, *queue);
                queue->close();
            }
        }
        return replaceSource(path, workPath, finalVersion);
    } catch (const std::exception& exception) {
        log(QStringLiteral("Varnix: Conversion failed: %1").arg(ConversionSql::reason(exception)));
        return ConversionResult::Failed;
    }
}

ConversionResult ConvertDatabase::replaceSource(const QString& path, const QString& workPath, qint32 finalVersion)
{
    ConversionFileOperations& files = ConversionFileOperations::shared();
    QString error;

    // The converted file is first placed beside the source, on the same file system, so the
    // last step is a rename that either happens whole or not at all.
    const QString sibling = DatabaseConversion::getUnusedFilename(path + QStringLiteral(".converting"),
                                                                  QStringLiteral("tmp"));
    if (!files.copy(workPath, sibling, &error)) {
        log(QStringLiteral("Varnix: Conversion failed: Unable to copy the converted database beside %1: %2")
                .arg(path, error));
        removeQuietly(sibling);
        return ConversionResult::Failed;
    }
    // The converted file takes the place of the source, so it gets the source's permissions.
    if (!QFile::setPermissions(sibling, QFileInfo(path).permissions()))
        log(QStringLiteral("Varnix: Unable to give %1 the permissions of %2").arg(sibling, path));
    if (!checkConverted(sibling, finalVersion, &error)) {
        log(QStringLiteral("Varnix: Conversion failed: the converted database is not sound: %1").arg(error));
        removeQuietly(sibling);
        return ConversionResult::Failed;
    }

    const QString backupPath = DatabaseConversion::getUnusedFilename(path, QStringLiteral("backup"));
    if (!files.move(path, backupPath, &error)) {
        log(QStringLiteral("Varnix: Conversion failed: Unable to move %1 to %2: %3").arg(path, backupPath, error));
        removeQuietly(sibling);
        return ConversionResult::Failed;
    }
    if (!files.move(sibling, path, &error)) {
        log(QStringLiteral("Varnix: Conversion failed: Unable to put the converted database at %1: %2").arg(path, error));
        QString restoreError;
        if (!files.move(backupPath, path, &restoreError)) {
            log(QStringLiteral("Varnix: Conversion failed: the database could not be put back; the file as it was "
                               "is at %1 (%2)")
                    .arg(backupPath, restoreError));
        }
        removeQuietly(sibling);
        return ConversionResult::Failed;
    }
    log(QStringLiteral("Varnix: Converted %1 to version %2; the file as it was is kept at %3")
            .arg(path, QString::number(finalVersion), backupPath));
    return ConversionResult::Converted;
}

qint32 ConvertDatabase::getVersionNumber(DatabaseQueue& queue)
{
    qint32 version = -1;
    queue.inDatabase([&](DatabaseConnection& db) { version = getVersionNumber(db); });
    return version;
}

qint32 ConvertDatabase::getVersionNumber(DatabaseConnection& db)
{
    return DBContext::readVersion(db);
}

void ConvertDatabase::updateParametersToNewVersion(qint32 version, DatabaseQueue& queue)
{
    queue.inDatabase([&](DatabaseConnection& db) {
        db.executeUpdate(QStringLiteral("UPDATE Parameters set Value = ? where Name = 'Version'"), {version});
    });
}

qint32 ConvertDatabase::getDatabaseVersionNumber(const QString& path)
{
    DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(path, SQLITE_OPEN_READONLY);
    if (!queue)
        return -1;
    qint32 version = -1;
    try {
        version = getVersionNumber(*queue);
    } catch (const std::exception& exception) {
        log(QStringLiteral("Varnix: Unable to determine version number: %1\n").arg(ConversionSql::reason(exception)));
        version = -1;
    }
    queue->close();
    return version;
}
