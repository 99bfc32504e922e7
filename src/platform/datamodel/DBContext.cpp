#include "DBContext.h"

#include "DatabaseConnection.h"
#include "DatabaseFileAccess.h"
#include "SystemLog.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QRegularExpression>

#include <sqlite3.h>

DBContext& DBContext::shared()
{
    static DBContext context;
    return context;
}

QString DBContext::databasePath() const
{
    return m_queue ? m_queue->path() : QString();
}

int DBContext::readVersion(DatabaseConnection& db)
{
    ResultSetPtr rs = db.executeQuery(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='Parameters'"));
    if (!rs || !rs->next())
        return -1;
    const bool hasParameters = rs->longForColumnIndex(0) == 1;
    rs.reset();
    if (!hasParameters)
        return 10;
    rs = db.executeQuery(QStringLiteral("SELECT Value FROM Parameters WHERE Name = 'Version'"));
    if (!rs || !rs->next())
        return -1;
    // The text counts by its leading whole number ("31", " 31", "31 (copy)"); one without is unreadable.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?[0-9]{1,9})"));
    const QRegularExpressionMatch match = leadingNumber.match(rs->stringForColumnIndex(0));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool DBContext::hasVersion10Tables(DatabaseConnection& db)
{
    ResultSetPtr rs = db.executeQuery(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name IN "
        "('group_class', 'user', 'Pedometer_data', 'pedometer_number_sequence')"));
    return rs && rs->next() && rs->longForColumnIndex(0) > 0;
}

namespace {

struct TableColumns {
    const char* table;
    std::initializer_list<const char*> columns;
};

// The columns the program reads and writes, table by table.
const TableColumns kProgramTables[] = {
    {"Parameters", {"Name", "Value"}},
    {"Instructor", {"InstructorId", "InstructorName", "InstructorNumber", "Active"}},
    {"Grade", {"GradeId", "InstructorId", "GradeName", "Active"}},
    {"PeClass", {"PeClassId", "PeClassName", "PeClassDescription", "GradeId", "Active"}},
    {"Student", {"StudentId", "FirstName", "LastName", "Gender", "StudentNumber"}},
    {"Pedometer", {"PedometerId", "PedNumber", "PedSerial"}},
    {"Roster", {"RosterId", "PeClassId", "StudentId", "PedometerId", "Active"}},
    {"Workout", {"WorkoutId", "RosterId", "Steps", "SPM", "MVPA", "ActiveTime", "MVPA60", "MVPA80", "MVPA90",
                 "MVPA100", "MVPA110", "MVPA120", "MVPA130", "MVPA140", "MVPA150", "MVPA160", "ReadTime",
                 "Modified"}},
};

// Looking at a file reads only its schema and one row, so this is far more than a district's
// file needs; a crafted file that would keep SQLite busy is cut off instead of hanging start-up.
constexpr qint64 kProbeTimeLimitMs = 15000;

class ProbeLimit {
public:
    explicit ProbeLimit(DatabaseConnection& db) : m_db(db.handle())
    {
        m_clock.start();
        sqlite3_progress_handler(m_db, 10000, &ProbeLimit::tick, this);
    }
    ~ProbeLimit() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ProbeLimit(const ProbeLimit&) = delete;
    ProbeLimit& operator=(const ProbeLimit&) = delete;
    bool expired() const { return m_expired; }

private:
    static int tick(void* self)
    {
        auto* limit = static_cast<ProbeLimit*>(self);
        if (limit->m_clock.elapsed() > kProbeTimeLimitMs)
            limit->m_expired = true;
        return limit->m_expired ? 1 : 0;
    }
    sqlite3* m_db;
    QElapsedTimer m_clock;
    bool m_expired = false;
};


// The probe's private folder, removed with the recovered copy in it however the look ends.
class ProbeFolder {
public:
    ProbeFolder() = default;
    ~ProbeFolder() { DatabaseFileAccess::removeFolder(m_path); }
    ProbeFolder(const ProbeFolder&) = delete;
    ProbeFolder& operator=(const ProbeFolder&) = delete;
    bool make(QString* error)
    {
        m_path = DatabaseFileAccess::makePrivateFolder(error);
        return !m_path.isEmpty();
    }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

QString readFailure(DatabaseConnection& db)
{
    const int code = db.lastErrorCode() & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return QStringLiteral("it is in use by another program");
    if (code == SQLITE_CANTOPEN || code == SQLITE_PERM || code == SQLITE_AUTH)
        return QStringLiteral("the file cannot be read (%1)").arg(db.lastErrorMessage());
    if (code == SQLITE_NOTADB)
        return QStringLiteral("it is not a database");
    return QStringLiteral("the file is damaged: %1").arg(db.lastErrorMessage());
}

} // namespace

bool DBContext::hasProgramStructure(DatabaseConnection& db, QString* reason)
{
    const auto fail = [&](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    for (const TableColumns& entry : kProgramTables) {
        const QString table = QString::fromLatin1(entry.table);
        const std::optional<QString> kind = db.schemaKindOf(table);
        if (!kind)
            return fail(QStringLiteral("the file is damaged: %1").arg(db.lastErrorMessage()));
        if (kind->isEmpty())
            return fail(QStringLiteral("the table %1 is missing").arg(table));
        if (*kind != QLatin1String("table"))
            return fail(QStringLiteral("%1 is a view, not a table").arg(table));
        // table_xinfo would list hidden columns as well; the program reads only plain ones.
        ResultSetPtr columns = db.executeQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        if (!columns)
            return fail(QStringLiteral("the file is damaged: %1").arg(db.lastErrorMessage()));
        QSet<QString> present;
        while (columns->next())
            present.insert(columns->stringForColumnIndex(0).toLower());
        if (db.hadError())
            return fail(QStringLiteral("the file is damaged: %1").arg(db.lastErrorMessage()));
        for (const char* column : entry.columns) {
            if (!present.contains(QString::fromLatin1(column).toLower()))
                return fail(QStringLiteral("the table %1 has no column %2").arg(table, QString::fromLatin1(column)));
        }
    }
    return true;
}

int DBContext::refuse(const QString& path, const QString& reason)
{
    m_lastFailureReason = reason;
    SystemLog::write(QStringLiteral("Varnix: %1 cannot be opened: %2").arg(path, reason));
    return DatabaseOpenNotADatabase;
}

int DBContext::inspect(DatabaseConnection& db, QString* reason) const
{
    ProbeLimit limit(db);
    const auto failed = [&](const QString& text) {
        *reason = limit.expired() ? QStringLiteral("the file took too long to read") : text;
        return int(DatabaseOpenNotADatabase);
    };
    // A file that is not SQLite opens fine; the first read of the schema tells.
    ResultSetPtr probe = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    if (!probe || !probe->next() || db.hadError())
        return failed(readFailure(db));
    probe.reset();

    ResultSetPtr parameters = db.executeQuery(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='Parameters'"));
    const bool hasParameters = parameters && parameters->next() && parameters->longForColumnIndex(0) == 1;
    parameters.reset();
    if (!hasParameters) {
        if (hasVersion10Tables(db))
            return DatabaseOpenOlderVersion;
        return failed(db.hadError() ? readFailure(db) : QStringLiteral("it holds none of the program's tables"));
    }
    const int version = readVersion(db);
    if (version < 0)
        return failed(db.hadError() ? readFailure(db) : QStringLiteral("it has no version the program can read"));
    if (version < m_expectedVersion)
        return DatabaseOpenOlderVersion;
    if (version > m_expectedVersion)
        return DatabaseOpenNewerVersion;
    QString missing;
    if (!hasProgramStructure(db, &missing))
        return failed(QStringLiteral("the file is damaged: %1").arg(missing));
    return DatabaseOpenCurrentVersion;
}

int DBContext::openDatabaseWithFilename(const QString& path)
{
    m_lastFailureReason.clear();
    const QString refusal = DatabaseFileAccess::refusalReason(path);
    if (!refusal.isEmpty())
        return refuse(path, refusal);

    // The open database is read as it is: this process's own connection keeps it recovered,
    // and a plain descriptor on it would drop that connection's locks.
    const bool isOpenOne = m_queue && DatabaseFileAccess::sameFile(m_queue->path(), path);

    QString reason;
    int result = DatabaseOpenNotADatabase;
    if (isOpenOne || !DatabaseFileAccess::needsRecovery(path)) {
        // Read-only, and without SQLITE_OPEN_CREATE, so looking at a path never makes or changes a file.
        DatabaseConnection probe(path);
        if (!probe.openWithFlags(SQLITE_OPEN_READONLY))
            return refuse(path, readFailure(probe));
        result = inspect(probe, &reason);
    } else {
        // Left-over journal or log: SQLite recovers a copy, and the version and structure are
        // read from that; the file itself is recovered only once it is taken below. A file that
        // another program is writing right now cannot be copied whole.
        if (DatabaseFileAccess::lockedByAnotherProgram(path))
            return refuse(path, QStringLiteral("it is in use by another program"));
        ProbeFolder folder;
        if (!folder.make(&reason))
            return refuse(path, reason);
        const QString copy = DatabaseFileAccess::recoveredCopy(path, folder.path(), -1, &reason);
        if (copy.isEmpty())
            return refuse(path, reason);
        DatabaseConnection probe(copy);
        if (!probe.openWithFlags(SQLITE_OPEN_READONLY))
            return refuse(path, readFailure(probe));
        result = inspect(probe, &reason);
    }
    if (result == DatabaseOpenNotADatabase)
        return refuse(path, reason);
    if (result != DatabaseOpenCurrentVersion)
        return result;

    // Read-write now, so SQLite's own recovery puts a crashed transaction right in place.
    auto candidate = std::make_unique<DatabaseConnection>(path);
    if (!candidate->openWithFlags(SQLITE_OPEN_READWRITE))
        return refuse(path, readFailure(*candidate));
    ResultSetPtr check = candidate->executeQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    const bool readable = check && check->next() && !candidate->hadError();
    check.reset();
    if (!readable)
        return refuse(path, readFailure(*candidate));

    closeDatabase();
    m_queue = DatabaseQueue::databaseQueueWithConnection(std::move(candidate));
    return result;
}

void DBContext::closeDatabase()
{
    if (!m_queue)
        return;
    m_queue->close();
    m_queue.reset();
}
