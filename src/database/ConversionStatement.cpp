#include "ConversionStatement.h"

#include "ConversionError.h"
#include "DatabaseConnection.h"

#include <QUuid>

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
    if (sqlite3_bind_parameter_count(m_statement) != arguments.size())
        throw ConversionError(QStringLiteral("%1 values for the placeholders of %2").arg(arguments.size()).arg(m_sql));
    for (int i = 0; i < arguments.size(); ++i) {
        const QVariant& value = arguments.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (value.isNull() || (value.typeId() == QMetaType::QUuid && value.toUuid().isNull())) {
            rc = sqlite3_bind_null(m_statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::QUuid: {
                const QByteArray bytes = value.toUuid().toRfc4122();
                rc = sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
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
                rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_statement, index, value.toDouble());
                break;
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(QStringLiteral("bind"));
    }
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(QStringLiteral("step"));
    sqlite3_reset(m_statement);
}
