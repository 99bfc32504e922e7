/*
 * Keeps one SQLite statement from construction to destruction and executes it once for each call
 * of run. The connection is held by reference and must stay open for as long as this object lives.
 */
#include "ConversionStatement.h"

#include "ConversionError.h"
#include "DatabaseConnection.h"

#include <sqlite3.h>

ConversionStatement::ConversionStatement(DatabaseConnection& db, QString sql)
    : m_db(db)
    , m_sql(std::move(sql))
{
    if (!m_db.handle())
        throw ConversionError(QStringLiteral("the database is not open (%1)").arg(m_sql));
    const QByteArray text = m_sql.toUtf8();
    if (sqlite3_prepare_v2(m_db.handle(), text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK
        || !m_statement) {
        // The destructor does not run when a constructor throws, so the handle is released here.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        fail(QStringLiteral("prepare"));
    }
}

ConversionStatement::~ConversionStatement()
{
    sqlite3_finalize(m_statement);
}

void ConversionStatement::fail(const QString& what)
{
    throw ConversionError(QStringLiteral("%1 (%2 of %3)")
                              .arg(QString::fromUtf8(sqlite3_errmsg(m_db.handle())), what, m_sql));
}

void ConversionStatement::run(const QVariantList& arguments)
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // SQLite treats an unbound placeholder as NULL, so a short list would otherwise store gaps
    // without an error.
    if (sqlite3_bind_parameter_count(m_statement) != arguments.size())
        throw ConversionError(QStringLiteral("%1 values for the placeholders of %2").arg(arguments.size()).arg(m_sql));
    for (int i = 0; i < arguments.size(); ++i)
        if (DatabaseConnection::bindValue(m_statement, i + 1, arguments.at(i)) != SQLITE_OK)
            fail(QStringLiteral("bind"));
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(QStringLiteral("step"));
    // A statement that stopped at a row stays active until it is reset, so it is ended here and
    // not at the next run.
    sqlite3_reset(m_statement);
}
