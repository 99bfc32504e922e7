#pragma once

#include "DatabaseError.h"
#include "ResultSet.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection. Arguments bind to `?` and `@name` placeholders in order of appearance
// (a name used twice is one placeholder): QUuid as a 16-byte blob (RFC 4122 byte order),
// QByteArray as a blob, QString as text, bool and integers as integers, doubles as reals,
// QDateTime as local time text "yyyy-MM-dd HH:mm:ss", QDate as "yyyy-MM-dd", a null QVariant
// as NULL. The number of arguments must equal the number of placeholders.
// Foreign keys are not enforced: the schema's drop order and the conversions rely on that.
class DatabaseConnection {
public:
    explicit DatabaseConnection(QString path);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    QString path() const { return m_path; }
    bool open(); // read-write, creating the file
    bool openWithFlags(int sqliteOpenFlags);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // With true, a statement that cannot be prepared or run raises DatabaseError.
    void setCrashOnErrors(bool on) { m_crashOnErrors = on; }
    bool crashOnErrors() const { return m_crashOnErrors; }
    // With true, the owner reads again once a lock on the file is gone, so a lock met is no
    // error to log.
    void setRetriesWhenLocked(bool on) { m_retriesWhenLocked = on; }

    // Nothing (nullptr) when the statement cannot be prepared or bound.
    ResultSetPtr executeQuery(const QString& sql, const QVariantList& arguments = {});
    bool executeUpdate(const QString& sql, const QVariantList& arguments = {});
    // Several statements separated by semicolons, without arguments (fixtures, scripts).
    bool executeStatements(const QString& sql);

    // Nests: inside an open transaction these use a savepoint, so an operation with its own
    // transaction can be part of a larger one. commit/rollback end the innermost level.
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;
    int transactionDepth() const { return int(m_levels.size()); }

    bool tableExists(const QString& tableName);
    // "table" or "view" for the one named so (letter case aside), empty when there is neither;
    // nothing when the schema cannot be read (lastErrorMessage says why).
    std::optional<QString> schemaKindOf(const QString& name);

    qint64 lastInsertRowId() const;
    int changes() const; // rows changed by the last statement
    QString lastErrorMessage() const { return m_lastErrorMessage; }
    int lastErrorCode() const { return m_lastErrorCode; }
    bool hadError() const { return m_lastErrorCode != 0; }
    // The last error is one the owner asked for or reads again after (an interrupt, a lock the
    // owner retries): it knows why, and nothing is logged.
    bool lastErrorIsExpected() const;

    sqlite3* handle() const { return m_db; }

    // Runs before every statement that may write, on the writing thread, so that readers on
    // other connections to the file can get out of its way first; none by default.
    using WriteGate = void (*)(const DatabaseConnection& writer);
    static void setWriteGate(WriteGate gate);

    // Binds one argument by the rules above to the 1-based placeholder `index`; SQLite's result.
    static int bindValue(sqlite3_stmt* statement, int index, const QVariant& value);

private:
    friend class ResultSet;
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& arguments);
    sqlite3_stmt* prepareUncached(const QString& sql);
    void clearStatementCache();
    bool bind(sqlite3_stmt* statement, const QVariantList& arguments, const QString& sql);
    void fail(const QString& what, const QString& sql);
    void clearError();
    void passWriteGate() const;

    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_crashOnErrors = false;
    bool m_retriesWhenLocked = false;
    // One entry per open level: empty for the outer transaction, else the savepoint's name.
    std::vector<QString> m_levels;
    // Prepared update statements by text, reused because the same few run thousands of times.
    QHash<QString, sqlite3_stmt*> m_updateCache;
    int m_savepointCounter = 0;
    QString m_lastErrorMessage;
    int m_lastErrorCode = 0;
};

#include "DatabaseQueue.h"
