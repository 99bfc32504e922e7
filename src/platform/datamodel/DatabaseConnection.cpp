/*
 * Wraps one SQLite handle: opens and closes it, turns QVariant arguments into bound parameters,
 * runs queries and updates, and nests transactions. Reads go through prepare into a ResultSet that
 * takes the statement, while updates draw on a cache of prepared statements keyed by their SQL
 * text. Failures end in one error code and message kept on the connection, which is cleared when
 * the next statement starts, so a caller reads them before running anything else. Updates and
 * scripts first pass a process-wide write gate. The transaction levels are a stack beside SQLite's
 * autocommit flag, and both are consulted because SQLite can end a transaction by itself.
 */
#include "DatabaseConnection.h"

#include "SystemLog.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

#include <atomic>

// One gate for every connection in the process; atomic so that it can be set on one thread while
// another is about to write. Null means no gate.
static std::atomic<DatabaseConnection::WriteGate> s_writeGate{nullptr};

void DatabaseConnection::setWriteGate(WriteGate gate)
{
    s_writeGate.store(gate);
}

void DatabaseConnection::passWriteGate() const
{
    // Loaded once into a local, so the pointer tested is the pointer called even if setWriteGate
    // runs in between.
    const WriteGate gate = s_writeGate.load();
    // sqlite3_db_readonly gives 0 for a writable database, 1 for a read-only one and -1 for an
    // unknown name, so the gate is skipped for read-only and closed connections.
    if (gate && m_db && sqlite3_db_readonly(m_db, "main") == 0)
        gate(*this);
}

DatabaseConnection::DatabaseConnection(QString path)
    : m_path(std::move(path))
{
}

DatabaseConnection::~DatabaseConnection()
{
    close();
}

bool DatabaseConnection::open()
{
    return openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool DatabaseConnection::openWithFlags(int sqliteOpenFlags)
{
    // An open connection stays as it is and the new flags are ignored; changing from read-only to
    // read-write takes a close first.
    if (m_db)
        return true;
    sqlite3* db = nullptr;
    const QByteArray path = m_path.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &db, sqliteOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        m_lastErrorCode = rc;
        // The handle is null when SQLite could not allocate one, and then the text comes from the
        // code alone.
        m_lastErrorMessage = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite hands out a handle even when opening fails; it must still be closed.
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    // Keeps the codes to their primary values, which the comparisons with SQLITE_BUSY and
    // SQLITE_LOCKED in lastErrorIsExpected rely on.
    sqlite3_extended_result_codes(m_db, 0);
    // A statement that meets another connection's lock retries for up to two seconds before it
    // gives SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);
    clearError();
    return true;
}

void DatabaseConnection::close()
{
    if (!m_db)
        return;
    // Must come before the close: a cached statement left unfinalized would keep the handle alive
    // behind the deferred close. It also means a closed connection has no cached statements, so
    // executeUpdate then reaches the check for an open database in prepareUncached.
    clearStatementCache();
    // v2 defers the close until result sets that are still alive are finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_levels.clear();
}

void DatabaseConnection::clearError()
{
    m_lastErrorCode = 0;
    m_lastErrorMessage.clear();
}

bool DatabaseConnection::lastErrorIsExpected() const
{
    if (m_lastErrorCode == SQLITE_INTERRUPT)
        return true;
    return m_retriesWhenLocked && (m_lastErrorCode == SQLITE_BUSY || m_lastErrorCode == SQLITE_LOCKED);
}

void DatabaseConnection::fail(const QString& what, const QString& sql)
{
    // A code recorded by the caller wins. SQLite is asked only when none is set, because a later
    // call on the handle, such as a finalize, may have changed what it reports.
    if (m_db && m_lastErrorCode == 0) {
        m_lastErrorCode = sqlite3_errcode(m_db);
        m_lastErrorMessage = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    if (m_lastErrorCode == 0)
        m_lastErrorCode = SQLITE_ERROR;
    // An interrupt, or a lock the caller means to retry, is left out of the log but stays readable
    // as the last error. With m_crashOnErrors set, even these are logged and thrown.
    if (lastErrorIsExpected() && !m_crashOnErrors)
        return;
    const QString line = QStringLiteral("DB Error: %1 \"%2\" (%3) in: %4")
                             .arg(m_lastErrorCode)
                             .arg(m_lastErrorMessage, what, sql);
    // Written before the throw, so the log has the line even if the exception is caught and
    // dropped.
    SystemLog::write(line);
    if (m_crashOnErrors)
        throw DatabaseError(line.toStdString());
}

int DatabaseConnection::bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // A null UUID is an absent reference (a roster entry without a pedometer), so NULL.
    if (value.isNull() || (value.typeId() == QMetaType::QUuid && value.toUuid().isNull())) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QUuid: {
            // Stored as 16 raw bytes in RFC 4122 order, not as text, so a comparison with a UUID
            // written as text finds nothing. SQLITE_TRANSIENT makes SQLite copy the bytes, which
            // is needed here and below because the local array ends with its case.
            const QByteArray bytes = value.toUuid().toRfc4122();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QDateTime: {
            // Local time to the second, without an offset or milliseconds. The fixed width, year
            // first, makes text order the same as the order of the clock times.
            const QByteArray text = value.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray text = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return rc;
}

bool DatabaseConnection::bind(sqlite3_stmt* statement, const QVariantList& arguments, const QString& sql)
{
    // SQLite numbers placeholders by first appearance, `?` and `@name` alike, so binding by
    // index binds the arguments in order of appearance.
    const int count = sqlite3_bind_parameter_count(statement);
    // A name used twice is one placeholder: "a = @x OR b = @x" takes one argument, while "a = ? OR
    // b = ?" takes two. A mismatch is refused, since SQLite would silently read an unbound
    // placeholder as NULL.
    if (count != arguments.size()) {
        m_lastErrorCode = SQLITE_RANGE;
        m_lastErrorMessage = QStringLiteral("the statement has %1 placeholders but %2 arguments were given")
                                 .arg(count)
                                 .arg(arguments.size());
        fail(QStringLiteral("bind"), sql);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // SQLite counts parameters from 1 and the list from 0, so arguments.at(0) goes to
        // parameter 1.
        if (bindValue(statement, i + 1, arguments.at(i)) != SQLITE_OK) {
            fail(QStringLiteral("bind"), sql);
            return false;
        }
    }
    return true;
}

sqlite3_stmt* DatabaseConnection::prepareUncached(const QString& sql)
{
    clearError();
    if (!m_db) {
        m_lastErrorCode = SQLITE_MISUSE;
        m_lastErrorMessage = QStringLiteral("the database is not open");
        fail(QStringLiteral("prepare"), sql);
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK
        || !statement) {
        sqlite3_finalize(statement);
        // Blank text or a lone comment compiles without error yet yields no statement; without its
        // own code this would be reported with SQLite's "not an error" message.
        if (m_lastErrorCode == 0 && sqlite3_errcode(m_db) == SQLITE_OK) {
            m_lastErrorCode = SQLITE_MISUSE;
            m_lastErrorMessage = QStringLiteral("the text holds no statement");
        }
        fail(QStringLiteral("prepare"), sql);
        return nullptr;
    }
    return statement;
}

sqlite3_stmt* DatabaseConnection::prepare(const QString& sql, const QVariantList& arguments)
{
    sqlite3_stmt* statement = prepareUncached(sql);
    if (!statement)
        return nullptr;
    if (!bind(statement, arguments, sql)) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void DatabaseConnection::clearStatementCache()
{
    for (sqlite3_stmt* statement : std::as_const(m_updateCache))
        sqlite3_finalize(statement);
    m_updateCache.clear();
}

ResultSetPtr DatabaseConnection::executeQuery(const QString& sql, const QVariantList& arguments)
{
    sqlite3_stmt* statement = prepare(sql, arguments);
    if (!statement)
        return nullptr;
    // Nothing has been stepped yet, so a null return tells only of a failed prepare or bind;
    // errors in reading rows show up later, while the result set is walked. The statement is not
    // cached, so the same SQL can be open in several result sets at once.
    return ResultSetPtr(new ResultSet(this, statement));
}

bool DatabaseConnection::executeUpdate(const QString& sql, const QVariantList& arguments)
{
    passWriteGate();
    // Taken out of the cache while it runs, so a statement is never in use twice.
    sqlite3_stmt* statement = m_updateCache.take(sql);
    if (statement) {
        clearError();
    } else {
        statement = prepareUncached(sql);
        if (!statement)
            return false;
    }
    if (!bind(statement, arguments, sql)) {
        sqlite3_finalize(statement);
        return false;
    }
    int rc;
    // Rows an update hands back, as from a RETURNING clause, are stepped over and dropped; the
    // statement has finished only at SQLITE_DONE.
    do {
        rc = sqlite3_step(statement);
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
        m_lastErrorCode = rc;
        m_lastErrorMessage = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(statement);
        fail(QStringLiteral("step"), sql);
        return false;
    }
    // Reset ends the statement's hold on the database, and clearing the bindings frees the copied
    // values while it waits in the cache.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // At 64 statements the whole cache is emptied. The one just run was taken out beforehand, so
    // it survives and becomes the first entry of the new cache.
    if (m_updateCache.size() >= 64)
        clearStatementCache();
    m_updateCache.insert(sql, statement);
    return true;
}

bool DatabaseConnection::executeStatements(const QString& sql)
{
    passWriteGate();
    clearError();
    if (!m_db) {
        m_lastErrorCode = SQLITE_MISUSE;
        m_lastErrorMessage = QStringLiteral("the database is not open");
        fail(QStringLiteral("exec"), sql);
        return false;
    }
    char* message = nullptr;
    // Runs several statements in turn and stops at the first error; those before it keep their
    // effect unless a surrounding transaction is rolled back.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_lastErrorCode = rc;
        m_lastErrorMessage = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        fail(QStringLiteral("exec"), sql);
        return false;
    }
    return true;
}

bool DatabaseConnection::beginTransaction()
{
    if (!m_db) {
        fail(QStringLiteral("begin"), QStringLiteral("BEGIN"));
        return false;
    }
    // A transaction may also have been begun with plain SQL; SQLite's autocommit flag is the truth.
    if (sqlite3_get_autocommit(m_db) && m_levels.empty()) {
        if (!executeUpdate(QStringLiteral("BEGIN")))
            return false;
        m_levels.push_back(QString());
        return true;
    }
    // Nested levels are savepoints, and the counter never steps back, so names do not repeat. Two
    // begins on an idle connection push an empty name and then level_1; the first commit releases
    // level_1 and the second runs COMMIT.
    const QString name = QStringLiteral("level_%1").arg(++m_savepointCounter);
    if (!executeUpdate(QStringLiteral("SAVEPOINT ") + name))
        return false;
    m_levels.push_back(name);
    return true;
}

bool DatabaseConnection::commit()
{
    if (m_levels.empty()) {
        // A transaction begun with plain SQL may still be committed here.
        if (m_db && !sqlite3_get_autocommit(m_db))
            return executeUpdate(QStringLiteral("COMMIT"));
        return false;
    }
    const QString name = m_levels.back();
    if (name.isEmpty()) {
        if (executeUpdate(QStringLiteral("COMMIT"))) {
            m_levels.pop_back();
            return true;
        }
        // A commit that fails leaves the transaction open; roll it back so the level count stays true.
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The rollback above calls sqlite3_exec directly because executeUpdate would clear the
        // error the failed COMMIT left for the caller.
        m_levels.pop_back();
        return false;
    }
    m_levels.pop_back();
    if (m_db && sqlite3_get_autocommit(m_db)) {
        // SQLite already rolled the whole transaction back after an error.
        m_lastErrorCode = SQLITE_ERROR;
        m_lastErrorMessage = QStringLiteral("the transaction was rolled back");
        return false;
    }
    return executeUpdate(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

bool DatabaseConnection::rollback()
{
    if (m_levels.empty()) {
        if (m_db && !sqlite3_get_autocommit(m_db))
            return executeUpdate(QStringLiteral("ROLLBACK"));
        return false;
    }
    const QString name = m_levels.back();
    m_levels.pop_back();
    if (!m_db)
        return false;
    if (sqlite3_get_autocommit(m_db))
        return true; // nothing is open any more: SQLite rolled it back itself
    if (name.isEmpty())
        return executeUpdate(QStringLiteral("ROLLBACK"));
    // ROLLBACK TO undoes the work but leaves the savepoint itself open, so it must also be
    // released to return to the level outside.
    const bool undone = executeUpdate(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    const bool released = executeUpdate(QStringLiteral("RELEASE SAVEPOINT ") + name);
    return undone && released;
}

bool DatabaseConnection::inTransaction() const
{
    return !m_levels.empty() || (m_db && !sqlite3_get_autocommit(m_db));
}

bool DatabaseConnection::tableExists(const QString& tableName)
{
    ResultSetPtr rs = executeQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                                   {tableName});
    return rs && rs->next();
}

std::optional<QString> DatabaseConnection::schemaKindOf(const QString& name)
{
    ResultSetPtr rs = executeQuery(
        QStringLiteral("SELECT type FROM sqlite_master WHERE lower(name) = lower(?) AND type IN ('table', 'view')"), {name});
    // No value means the query could not be prepared, an empty string that no table or view has
    // the name; hasProgramStructure words the two differently.
    if (!rs)
        return std::nullopt;
    return rs->next() ? rs->stringForColumnIndex(0) : QString();
}

qint64 DatabaseConnection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int DatabaseConnection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}
