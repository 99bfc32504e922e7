/*
 * Steps through the rows of a prepared SQLite statement and converts column values to Qt types.
 * The constructor maps folded column names to indexes; readers by name look up the index there and
 * pass it to the reader by index. Those go through columnIndexIsNull first, which turns a closed
 * set, a bad index and SQL NULL into the same empty result. The set owns its statement: the end of
 * the rows, an error, close() or destruction finalizes it. Values can be read only after next()
 * has returned true.
 */
#include "ResultSet.h"

#include "DatabaseConnection.h"
#include "SystemLog.h"

#include <sqlite3.h>

#include <cmath>

namespace {

// Tries the zone-less formats in turn and takes the first that fits the whole text. A date alone,
// such as "2024-03-05", becomes midnight local time; text that fits nothing gives an invalid date.
QDateTime parseDateText(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    static const QStringList localFormats = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),   QStringLiteral("yyyy-MM-dd HH:mm:ss.z"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"),   QStringLiteral("yyyy-MM-ddTHH:mm:ss.z"),
        QStringLiteral("yyyy-MM-dd HH:mm"),      QStringLiteral("yyyy-MM-dd"),
    };
    for (const QString& format : localFormats) {
        QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    // Text with an offset or a 'Z' names an instant of its own.
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Only the zone of the value changes, not the instant: "2024-03-05T10:00:00+02:00" is 08:00
    // UTC and comes back as that moment in local time.
    if (value.isValid())
        return value.toLocalTime();
    return {};
}

} // namespace

ResultSet::ResultSet(DatabaseConnection* connection, sqlite3_stmt* statement)
    : m_connection(connection)
    , m_statement(statement)
{
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        const QString key = QString::fromUtf8(sqlite3_column_name(m_statement, i)).toCaseFolded();
        // The first column of a name wins, so in a join a later column of the same name can be
        // reached by index only, unless the query gives it an alias.
        if (!m_columns.contains(key))
            m_columns.insert(key, i);
    }
}

ResultSet::~ResultSet()
{
    close();
}

bool ResultSet::next()
{
    // A finished set stays finished. Without this test a further call would step a null statement.
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE && m_connection) {
        // The message and the SQL are copied while the statement still exists, since both are
        // reached through it. It is finalized before fail(), which may raise, so nothing stays
        // open on that path.
        m_connection->m_lastErrorCode = rc;
        m_connection->m_lastErrorMessage = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
        const QString sql = QString::fromUtf8(sqlite3_sql(m_statement));
        close();
        m_connection->fail(QStringLiteral("step"), sql);
        return false;
    }
    close();
    return false;
}

void ResultSet::close()
{
    if (m_statement) {
        sqlite3_finalize(m_statement);
        // Clearing the pointer makes a second close() harmless, such as the one from the
        // destructor after the last row.
        m_statement = nullptr;
    }
}

int ResultSet::columnCount() const
{
    // Once the statement is gone, the name map answers, and it counts a repeated name once.
    return m_statement ? sqlite3_column_count(m_statement) : int(m_columns.size());
}

QString ResultSet::columnName(int index) const
{
    if (!m_statement || index < 0 || index >= sqlite3_column_count(m_statement))
        return {};
    return QString::fromUtf8(sqlite3_column_name(m_statement, index));
}

int ResultSet::columnIndex(const QString& name) const
{
    // The name is folded just as in the constructor, so "PEDNUMBER" finds PedNumber.
    return m_columns.value(name.toCaseFolded(), -1);
}

int ResultSet::indexOrWarn(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        SystemLog::write(QStringLiteral("Warning: I could not find the column named '%1'.").arg(name));
    return index;
}

bool ResultSet::columnIndexIsNull(int index) const
{
    // This is the guard for the typed readers: index -1 from a failed name look-up ends here and
    // never reaches SQLite.
    if (!m_statement || index < 0 || index >= sqlite3_column_count(m_statement))
        return true;
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

bool ResultSet::columnIsNull(const QString& name) const
{
    return columnIndexIsNull(columnIndex(name));
}

QString ResultSet::stringForColumnIndex(int index) const
{
    if (columnIndexIsNull(index))
        return {};
    // The text is fetched before its length, because this call may convert the value to UTF-8 and
    // the byte count must be that of the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
}

int ResultSet::intForColumnIndex(int index) const
{
    return columnIndexIsNull(index) ? 0 : sqlite3_column_int(m_statement, index);
}

qint64 ResultSet::longForColumnIndex(int index) const
{
    return columnIndexIsNull(index) ? 0 : sqlite3_column_int64(m_statement, index);
}

double ResultSet::doubleForColumnIndex(int index) const
{
    return columnIndexIsNull(index) ? 0.0 : sqlite3_column_double(m_statement, index);
}

QByteArray ResultSet::dataForColumnIndex(int index) const
{
    if (columnIndexIsNull(index))
        return {};
    const void* bytes = sqlite3_column_blob(m_statement, index);
    // The bytes are copied, since SQLite's pointer is good only until the next step or finalize.
    return QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(m_statement, index));
}

namespace {
// About 285,000 years either side of 1970, well inside both QDateTime and a 64-bit count.
constexpr double kLargestMilliseconds = 9.0e15;
} // namespace

QDateTime ResultSet::dateForColumnIndex(int index) const
{
    if (columnIndexIsNull(index))
        return {};
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    {
        // Seconds since 1970; a value outside any calendar (or not finite) is no date.
        const double milliseconds = sqlite3_column_double(m_statement, index) * 1000.0;
        // The test must come before the cast, as converting an infinite or too large double to a
        // 64-bit integer is undefined. A stored 86400.5 becomes 86,400,500 ms, half a second into
        // 2 January 1970 UTC.
        if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > kLargestMilliseconds)
            return {};
        return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds));
    }
    default:
        return parseDateText(stringForColumnIndex(index));
    }
}

// A blob of any length other than 16 gives a null UUID, as does text that is not a UUID.
QUuid ResultSet::uuidForColumnIndex(int index) const
{
    if (columnIndexIsNull(index))
        return {};
    if (sqlite3_column_type(m_statement, index) == SQLITE_BLOB) {
        const QByteArray bytes = dataForColumnIndex(index);
        return bytes.size() == 16 ? QUuid::fromRfc4122(bytes) : QUuid();
    }
    return QUuid::fromString(stringForColumnIndex(index).trimmed());
}

// Keeps the storage class SQLite reports for the value: integers come back as qint64, so large
// ones are not cut to int, and blobs stay bytes.
QVariant ResultSet::objectForColumnIndex(int index) const
{
    if (columnIndexIsNull(index))
        return {};
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, index);
    case SQLITE_BLOB:
        return dataForColumnIndex(index);
    default:
        return stringForColumnIndex(index);
    }
}

// For the readers by name, a missing column is logged and then reads like NULL; the query's caller
// gets no other sign of a misspelt name.
QString ResultSet::stringForColumn(const QString& name) const { return stringForColumnIndex(indexOrWarn(name)); }
int ResultSet::intForColumn(const QString& name) const { return intForColumnIndex(indexOrWarn(name)); }
qint64 ResultSet::longForColumn(const QString& name) const { return longForColumnIndex(indexOrWarn(name)); }
// Any non-zero number is true. NULL gives false, so a caller for whom NULL means true has to test
// for it first, as Roster::fromRow does.
bool ResultSet::boolForColumn(const QString& name) const { return longForColumn(name) != 0; }
double ResultSet::doubleForColumn(const QString& name) const { return doubleForColumnIndex(indexOrWarn(name)); }
QDateTime ResultSet::dateForColumn(const QString& name) const { return dateForColumnIndex(indexOrWarn(name)); }
QUuid ResultSet::uuidForColumn(const QString& name) const { return uuidForColumnIndex(indexOrWarn(name)); }
QByteArray ResultSet::dataForColumn(const QString& name) const { return dataForColumnIndex(indexOrWarn(name)); }
QVariant ResultSet::objectForColumnName(const QString& name) const { return objectForColumnIndex(indexOrWarn(name)); }
