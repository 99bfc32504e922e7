#include "ConvertDatabase.h"

#include "Convert10to20.h"
#include "Convert20to30.h"
#include "Convert30to31.h"
#include "ConversionFileOperations.h"
#include "ConversionLimit.h"
#include "ConversionSql.h"
#include "DBContext.h"
#include "DatabaseConnection.h"
#include "DatabaseFileAccess.h"
#include "DatabaseFileLock.h"
#include "SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <unistd.h>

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


// The first of the tables that is something else in the file, as "Student is a view, not a
// table"; empty when each is a table or missing (a missing one the step itself reports).
QString notATable(const QString& path, const QStringList& tables)
{
    DatabaseConnection db(path);
    if (!db.openWithFlags(SQLITE_OPEN_READONLY))
        return QStringLiteral("the copy cannot be read: %1").arg(db.lastErrorMessage());
    for (const QString& table : tables) {
        const std::optional<QString> kind = db.schemaKindOf(table);
        if (!kind)
            return QStringLiteral("the copy cannot be read: %1").arg(db.lastErrorMessage());
        if (!kind->isEmpty() && *kind != QLatin1String("table"))
            return QStringLiteral("%1 is a %2, not a table").arg(table, *kind);
    }
    return QString();
}

void removeQuietly(const QString& path)
{
    ConversionFileOperations& files = ConversionFileOperations::shared();
    QString error;
    if (files.exists(path) && !files.remove(path, &error))
        log(QStringLiteral("Varnix: Unable to delete temporary file: %1").arg(error));
}

// The file with its companions: the recovered copy plays its journal or log in, so a small file
// with a large log converts as much data as a large file.
qint64 bytesWithCompanions(const QString& path)
{
    qint64 total = QFileInfo(path).size();
    for (const QString& suffix : DatabaseFileAccess::companionSuffixes())
        total += QFileInfo(path + suffix).size();
    return total;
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
    m_lastReason.clear();
    m_notCarriedOver.clear();
    m_backupPath.clear();
    if (!files.exists(path))
        return ConversionResult::NoFile;

    // The data layer never keeps an older file open, but should it hold this very file, the file
    // must be let go before it is replaced.
    DBContext& context = DBContext::shared();
    if (context.dbQueue() && DatabaseFileAccess::sameFile(context.databasePath(), path))
        context.closeDatabase();

    const auto refuse = [&](ConversionResult result, const QString& reason) {
        m_lastReason = reason;
        log(QStringLiteral("Varnix: Conversion failed: %1 is left as it is: %2").arg(path, reason));
        return result;
    };
    QString reason = DatabaseFileAccess::refusalReason(path);
    if (!reason.isEmpty())
        return refuse(ConversionResult::CouldNotOpen, reason);
    // The converted file takes the old one's place, so both the file and its folder must be writable.
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    const QFileDevice::Permissions anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!(permissions & anyWrite) || !(permissions & QFileDevice::WriteUser))
        return refuse(ConversionResult::CouldNotOpen, QStringLiteral("the file is write-protected"));
    const QString folderOfFile = QFileInfo(path).absolutePath();
    if (::access(QFile::encodeName(folderOfFile).constData(), W_OK | X_OK) != 0)
        return refuse(ConversionResult::CouldNotOpen, QStringLiteral("the folder %1 cannot be written").arg(folderOfFile));

    // From the copy until the file is renamed away no other program may write it; the lock
    // also refuses a file that another program is using now.
    DatabaseFileLock lock(path);
    if (!lock.isLocked())
        return refuse(ConversionResult::CouldNotOpen, lock.reason());

    QString error;
    const QString folderPath = files.makePrivateFolder(&error);
    if (folderPath.isEmpty()) {
        log(QStringLiteral("Varnix: Conversion failed: %1").arg(error));
        m_lastReason = error;
        return ConversionResult::Failed;
    }
    PrivateFolder folder(folderPath);
    const ConversionLimit limit(folder.path(), bytesWithCompanions(path));

    try {
        // The file is taken as it lies, journal and log included, and recovered in the private
        // folder: nothing of the conversion writes to the file it converts or beside it.
        const QString recovered = DatabaseFileAccess::recoveredCopy(path, folder.path(), lock.descriptor(), &error);
        if (recovered.isEmpty()) {
            m_lastReason = error;
            log(QStringLiteral("Varnix: Conversion failed: Unable to copy %1: %2").arg(path, error));
            return ConversionResult::Failed;
        }
        const QString workPath = DatabaseConversion::getTemporaryFilename(folder.path());
        {
            DatabaseConnection source(recovered);
            if (!source.openWithFlags(SQLITE_OPEN_READONLY) || !copyDatabase(source, workPath, &error)) {
                if (error.isEmpty())
                    error = source.lastErrorMessage();
                m_lastReason = error;
                log(QStringLiteral("Varnix: Conversion failed: Unable to copy %1: %2").arg(path, error));
                return ConversionResult::Failed;
            }
        }
        removeQuietly(recovered);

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
            reason = notATable(workPath, step->tablesRead());
            if (!reason.isEmpty())
                return refuse(ConversionResult::Failed, reason);
            if (!step->convertDatabase(workPath)) {
                if (!ConversionLimit::reason().isEmpty())
                    return refuse(ConversionResult::Failed, ConversionLimit::reason());
                return ConversionResult::Failed;
            }
            m_notCarriedOver << step->notCarriedOver();
            version = step->getEndingVersionNumber();
        }
        if (version >= finalVersion) {
            DatabaseQueuePtr queue = DatabaseQueue::databaseQueueWithPath(workPath, SQLITE_OPEN_READWRITE);
            if (queue) {
                updateParametersToNewVersion(version, *queue);
                queue->close();
            }
        }
        const ConversionResult result = replaceSource(path, workPath, finalVersion);
        if (result != ConversionResult::Converted)
            m_notCarriedOver.clear();
        return result;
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
    // A short name of its own, so a source name near the file system's limit still leaves room.
    const QString sibling = DatabaseConversion::getUnusedFilename(
        QFileInfo(path).dir().filePath(QStringLiteral(".VarnixConverting")), QStringLiteral("tmp"));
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
    // The backup keeps the file's journal or log beside it under the backup's name, so the backup
    // opens as the file lay, and nothing is left to be played into the converted file.
    QStringList companions;
    for (const QString& suffix : DatabaseFileAccess::companionSuffixes()) {
        if (files.exists(path + suffix))
            companions << suffix;
    }
    const auto restoreCompanions = [&](const QStringList& moved) {
        for (const QString& suffix : moved) {
            QString restoreError;
            if (!files.move(backupPath + suffix, path + suffix, &restoreError))
                log(QStringLiteral("Varnix: Conversion failed: %1 could not be put back: %2").arg(path + suffix, restoreError));
        }
    };
    if (!files.move(path, backupPath, &error)) {
        log(QStringLiteral("Varnix: Conversion failed: Unable to move %1 to %2: %3").arg(path, backupPath, error));
        removeQuietly(sibling);
        return ConversionResult::Failed;
    }
    QStringList moved;
    for (const QString& suffix : std::as_const(companions)) {
        if (!files.move(path + suffix, backupPath + suffix, &error)) {
            log(QStringLiteral("Varnix: Conversion failed: Unable to move %1 to %2: %3").arg(path + suffix, backupPath + suffix, error));
            restoreCompanions(moved);
            QString restoreError;
            if (!files.move(backupPath, path, &restoreError))
                log(QStringLiteral("Varnix: Conversion failed: the database could not be put back; the file as it was "
                                   "is at %1 (%2)").arg(backupPath, restoreError));
            removeQuietly(sibling);
            return ConversionResult::Failed;
        }
        moved << suffix;
    }
    if (!files.move(sibling, path, &error)) {
        log(QStringLiteral("Varnix: Conversion failed: Unable to put the converted database at %1: %2").arg(path, error));
        restoreCompanions(moved);
        QString restoreError;
        if (!files.move(backupPath, path, &restoreError)) {
            log(QStringLiteral("Varnix: Conversion failed: the database could not be put back; the file as it was "
                               "is at %1 (%2)")
                    .arg(backupPath, restoreError));
        }
        removeQuietly(sibling);
        return ConversionResult::Failed;
    }
    m_backupPath = backupPath;
    if (!m_notCarriedOver.isEmpty())
        log(QStringLiteral("Varnix: Conversion of %1 left out: %2; the backup %3 keeps them")
                .arg(path, m_notCarriedOver.join(QStringLiteral(", ")), backupPath));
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
        // The file's own triggers run on this update.
        ConversionLimit::apply(db);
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
