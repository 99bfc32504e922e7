#pragma once

#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseConnection;

// Raised, with crash-on-errors set, for a statement that cannot be prepared or run.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows of one query. Columns are found by name without regard to case; SQL NULL reads as
// an empty text, 0, an invalid date or a null UUID, and as a null QVariant from objectForColumnName.
class ResultSet {
public:
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    bool next();
    void close();

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString& name) const; // -1 when there is no such column
    bool columnIsNull(const QString& name) const;

    QString stringForColumn(const QString& name) const;
    int intForColumn(const QString& name) const;
    qint64 longForColumn(const QString& name) const;
    double doubleForColumn(const QString& name) const;
    QDateTime dateForColumn(const QString& name) const;
    QUuid uuidForColumn(const QString& name) const;
    QByteArray dataForColumn(const QString& name) const;
    QVariant objectForColumnName(const QString& name) const;
    qint64 longForColumnIndex(int index) const;
    QString stringForColumnIndex(int index) const;
    QVariant objectForColumnIndex(int index) const;

private:
    friend class DatabaseConnection;
    ResultSet(DatabaseConnection* connection, sqlite3_stmt* statement);
    DatabaseConnection* m_connection;
    sqlite3_stmt* m_statement;
};
using ResultSetPtr = std::unique_ptr<ResultSet>;

// One SQLite connection. Arguments bind to `?` and `@name` placeholders in order of appearance:
// QUuid as a 16-byte blob (RFC 4122 byte order), QByteArray as a blob, QString as text,
// integers as integers, doubles as reals, a null QVariant as NULL.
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

    // Nothing (nullptr) when the statement cannot be prepared or bound.
    ResultSetPtr executeQuery(const QString& sql, const QVariantList& arguments = {});
    bool executeUpdate(const QString& sql, const QVariantList& arguments = {});

    // Nests: inside an open transaction these use a savepoint, so an operation with its own
    // transaction can be part of a larger one.
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    qint64 lastInsertRowId() const;
    int changes() const; // rows changed by the last statement
    QString lastErrorMessage() const;
    int lastErrorCode() const;

    sqlite3* handle() const { return m_db; }

private:
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& arguments);
    void fail(const QString& what, const QString& sql);

    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_crashOnErrors = false;
    int m_transactionDepth = 0;
};

// A serial queue over one connection. Blocks run synchronously on the calling thread; a block
// that calls inDatabase again runs at once on the same connection instead of waiting for itself.
class DatabaseQueue {
public:
    // Opens the file with the given SQLite open flags; nothing when it cannot be opened.
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(const QString& path, int sqliteOpenFlags);
    ~DatabaseQueue();

    void inDatabase(const std::function<void(DatabaseConnection&)>& block);
    void close();
    QString path() const;
    bool isOpen() const;

private:
    explicit DatabaseQueue(std::unique_ptr<DatabaseConnection> connection);
    std::unique_ptr<DatabaseConnection> m_connection;
    int m_depth = 0;
};
using DatabaseQueuePtr = std::shared_ptr<DatabaseQueue>;
