#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3_stmt;
class DatabaseConnection;

// One insert prepared once and run for many rows. A conversion writes every workout of a
// district with the same statement; preparing it anew for each row would take as long as the
// writing itself. Values bind as the connection binds them (a UUID as its 16 bytes).
class ConversionStatement {
public:
    ConversionStatement(DatabaseConnection& db, QString sql);
    ~ConversionStatement();
    ConversionStatement(const ConversionStatement&) = delete;
    ConversionStatement& operator=(const ConversionStatement&) = delete;

    // Raises ConversionError when the statement cannot be prepared, bound or run.
    void run(const QVariantList& arguments);

private:
    void fail(const QString& what);

    DatabaseConnection& m_db;
    QString m_sql;
    sqlite3_stmt* m_statement = nullptr;
};
