#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <memory>

struct sqlite3_stmt;

class DatabaseConnection;

// The rows of one query. Columns are found by name without regard to case; SQL NULL reads as
// an empty text, 0, an invalid date or a null UUID, and as a null QVariant from objectForColumnName.
// A result set must not outlive its connection.
class ResultSet {
public:
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // False at the end of the rows and after an error (which raises with crash-on-errors).
    bool next();
    void close();

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString& name) const; // -1 when there is no such column
    bool columnIsNull(const QString& name) const;
    bool columnIndexIsNull(int index) const;

    QString stringForColumn(const QString& name) const;
    int intForColumn(const QString& name) const;
    qint64 longForColumn(const QString& name) const;
    bool boolForColumn(const QString& name) const;
    double doubleForColumn(const QString& name) const;
    // Text in "yyyy-MM-dd HH:mm:ss" (optionally with fractions or a 'T') reads as local time,
    // ISO text with an offset as that instant, a number as seconds since 1970.
    QDateTime dateForColumn(const QString& name) const;
    // A 16-byte blob in RFC 4122 byte order; a UUID written as text is read too.
    QUuid uuidForColumn(const QString& name) const;
    QByteArray dataForColumn(const QString& name) const;
    QVariant objectForColumnName(const QString& name) const;

    int intForColumnIndex(int index) const;
    qint64 longForColumnIndex(int index) const;
    double doubleForColumnIndex(int index) const;
    QString stringForColumnIndex(int index) const;
    QDateTime dateForColumnIndex(int index) const;
    QUuid uuidForColumnIndex(int index) const;
    QByteArray dataForColumnIndex(int index) const;
    QVariant objectForColumnIndex(int index) const;

private:
    friend class DatabaseConnection;
    ResultSet(DatabaseConnection* connection, sqlite3_stmt* statement);
    int indexOrWarn(const QString& name) const;

    DatabaseConnection* m_connection;
    sqlite3_stmt* m_statement;
    QHash<QString, int> m_columns; // folded name -> first column of that name
};
using ResultSetPtr = std::unique_ptr<ResultSet>;
