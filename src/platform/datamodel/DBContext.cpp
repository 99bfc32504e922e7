#include "DBContext.h"

#include "DatabaseConnection.h"
#include "SystemLog.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

DBContext& DBContext::shared()
{
    static DBContext context;
    return context;
}

QString DBContext::databasePath() const
{
    return m_queue ? m_queue->path() : QString();
}

int DBContext::readVersion(DatabaseConnection& db)
{
    ResultSetPtr rs = db.executeQuery(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='Parameters'"));
    if (!rs || !rs->next())
        return -1;
    const bool hasParameters = rs->longForColumnIndex(0) == 1;
    rs.reset();
    if (!hasParameters)
        return 10;
    rs = db.executeQuery(QStringLiteral("SELECT Value FROM Parameters WHERE Name = 'Version'"));
    if (!rs || !rs->next())
        return -1;
    // The text counts by its leading whole number ("31", " 31", "31 (copy)"); one without is unreadable.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?[0-9]{1,9})"));
    const QRegularExpressionMatch match = leadingNumber.match(rs->stringForColumnIndex(0));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool DBContext::hasVersion10Tables(DatabaseConnection& db)
{
    ResultSetPtr rs = db.executeQuery(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name IN "
        "('group_class', 'user', 'Pedometer_data', 'pedometer_number_sequence')"));
    return rs && rs->next() && rs->longForColumnIndex(0) > 0;
}

int DBContext::openDatabaseWithFilename(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return DatabaseOpenNotADatabase;

    // Without SQLITE_OPEN_CREATE, so looking at a path never makes a file.
    auto candidate = std::make_unique<DatabaseConnection>(path);
    if (!candidate->openWithFlags(SQLITE_OPEN_READWRITE))
        return DatabaseOpenNotADatabase;

    // A file that is not SQLite opens fine; the first read of the schema tells.
    ResultSetPtr probe = candidate->executeQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    if (!probe || !probe->next() || candidate->hadError())
        return DatabaseOpenNotADatabase;
    probe.reset();

    int result = DatabaseOpenNotADatabase;
    ResultSetPtr parameters = candidate->executeQuery(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='Parameters'"));
    const bool hasParameters = parameters && parameters->next() && parameters->longForColumnIndex(0) == 1;
    parameters.reset();
    if (hasParameters) {
        const int version = readVersion(*candidate);
        if (version < 0)
            result = DatabaseOpenNotADatabase;
        else if (version == m_expectedVersion)
            result = DatabaseOpenCurrentVersion;
        else if (version < m_expectedVersion)
            result = DatabaseOpenOlderVersion;
        else
            result = DatabaseOpenNewerVersion;
    } else if (hasVersion10Tables(*candidate)) {
        result = DatabaseOpenOlderVersion;
    }

    if (result != DatabaseOpenCurrentVersion)
        return result;

    closeDatabase();
    m_queue = DatabaseQueue::databaseQueueWithConnection(std::move(candidate));
    return result;
}

void DBContext::closeDatabase()
{
    if (!m_queue)
        return;
    m_queue->close();
    m_queue.reset();
}
