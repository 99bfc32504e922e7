#pragma once

#include "DatabaseConnection.h"

#include <QStringList>
#include <QVariantList>

// Statements of a conversion step, each of which must succeed: a failure raises
// ConversionError with SQLite's reason, so the step ends and its transaction is rolled back.
class ConversionSql {
public:
    static void run(DatabaseConnection& db, const QString& sql, const QVariantList& arguments = {});
    static ResultSetPtr query(DatabaseConnection& db, const QString& sql, const QVariantList& arguments = {});
    // A file that lacks a column it should have is not the format it claims; reading on
    // would silently drop the column's values.
    static void requireColumns(const ResultSet& rows, const QStringList& columns, const QString& table);
    static void begin(DatabaseConnection& db);
    static void commit(DatabaseConnection& db);
    static QString reason(const std::exception& error);

    // Runs the work in one transaction: committed when the work returns, rolled back when it
    // (or the commit) raises, and the exception passes on so the step still fails.
    template <typename Work>
    static void inTransaction(DatabaseConnection& db, Work&& work)
    {
        begin(db);
        try {
            work();
            commit(db);
        } catch (...) {
            db.rollback();
            throw;
        }
    }
};
