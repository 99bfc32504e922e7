/*
 * Serialises access to one SQLite connection: callers pass a block to inDatabase, which runs it on
 * the calling thread while holding the mutex. Both factories return null instead of a queue whose
 * connection is not open. After close() the queue object remains usable, but later blocks are
 * logged and skipped, so callers get no result from them.
 */
#include "DatabaseQueue.h"

#include "DatabaseConnection.h"
#include "ModelRegistry.h"
#include "SystemLog.h"

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const QString& path, int sqliteOpenFlags)
{
    auto connection = std::make_unique<DatabaseConnection>(path);
    if (!connection->openWithFlags(sqliteOpenFlags))
        return nullptr;
    return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(std::move(connection)));
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithConnection(std::unique_ptr<DatabaseConnection> connection)
{
    if (!connection || !connection->isOpen())
        return nullptr;
    return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(std::move(connection)));
}

DatabaseQueue::DatabaseQueue(std::unique_ptr<DatabaseConnection> connection)
    : m_connection(std::move(connection))
{
}

DatabaseQueue::~DatabaseQueue() = default;

void DatabaseQueue::inDatabase(const std::function<void(DatabaseConnection&)>& block)
{
    // Recursive, so a block that calls back into the queue on the same thread goes straight on.
    std::lock_guard lock(m_mutex);
    if (!m_connection || !m_connection->isOpen()) {
        SystemLog::write(QStringLiteral("The database queue is closed; a block was not run."));
        return;
    }
    // Counts nested blocks: a block that calls inDatabase again takes the depth from 1 to 2 and
    // back. The destructor restores it even when the block throws DatabaseError, and runs before
    // the mutex is released.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_depth);
    block(*m_connection);
}

void DatabaseQueue::close()
{
    std::lock_guard lock(m_mutex);
    if (m_connection)
        m_connection->close();
    // Empties the registry but keeps the object, so references handed out by models() stay valid.
    if (m_models)
        m_models->clear();
}

ModelRegistry& DatabaseQueue::models()
{
    if (!m_models)
        m_models = std::make_unique<ModelRegistry>();
    return *m_models;
}

QString DatabaseQueue::path() const
{
    std::lock_guard lock(m_mutex);
    return m_connection ? m_connection->path() : QString();
}

bool DatabaseQueue::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_connection && m_connection->isOpen();
}
