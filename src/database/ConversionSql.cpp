/*
 * Wraps the calls of DatabaseConnection so that a false or null result becomes a ConversionError
 * with the connection's message and the SQL. A conversion step can thus be written as a plain
 * sequence of statements, with inTransaction rolling back when one of them throws.
 */
#include "ConversionSql.h"

#include "ConversionError.h"

namespace {

// Call it before anything else runs on db, since it reads the last error. Both texts go into one
// arg call, so a %1 inside the message or the SQL is not taken for a placeholder.
QString failure(DatabaseConnection& db, const QString& sql)
{
    return QStringLiteral("%1 (%2)").arg(db.lastErrorMessage().isEmpty() ? QStringLiteral("statement failed")
                                                                           : db.lastErrorMessage(),
                                         sql);
}

} // namespace

void ConversionSql::run(DatabaseConnection& db, const QString& sql, const QVariantList& arguments)
{
    if (!db.executeUpdate(sql, arguments))
        throw ConversionError(failure(db, sql));
}

ResultSetPtr ConversionSql::query(DatabaseConnection& db, const QString& sql, const QVariantList& arguments)
{
    ResultSetPtr rows = db.executeQuery(sql, arguments);
    if (!rows)
        throw ConversionError(failure(db, sql));
    return rows;
}

void ConversionSql::requireColumns(const ResultSet& rows, const QStringList& columns, const QString& table)
{
    for (const QString& column : columns) {
        if (rows.columnIndex(column) < 0)
            throw ConversionError(QStringLiteral("no column %1 in table %2").arg(column, table));
    }
}

void ConversionSql::begin(DatabaseConnection& db)
{
    if (!db.beginTransaction())
        throw ConversionError(failure(db, QStringLiteral("BEGIN")));
}

void ConversionSql::commit(DatabaseConnection& db)
{
    if (!db.commit())
        throw ConversionError(failure(db, QStringLiteral("COMMIT")));
}

QString ConversionSql::reason(const std::exception& error)
{
    return QString::fromStdString(error.what());
}
