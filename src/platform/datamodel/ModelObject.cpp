/*
 * Gives the model classes their guarded way to the file: writableQueue checks that the object may
 * still change, and store and inTransaction run the SQL on the queue it returns. Each reports
 * success as a bool, so subclasses can leave their fields alone after a failure. The removed flag
 * goes one way, from false to true.
 */
#include "ModelObject.h"

#include "ModelRegistry.h"
#include "SystemLog.h"

ModelObject::ModelObject(const DatabaseQueuePtr& queue, const QUuid& id)
    : m_queue(queue)
    , m_id(id)
{
}

ModelObject::~ModelObject() = default;

DatabaseQueuePtr ModelObject::database() const
{
    // The link is weak because the queue owns the registry, which owns the objects; a strong one
    // would make a cycle that keeps them all alive.
    DatabaseQueuePtr queue = m_queue.lock();
    return queue && queue->isOpen() ? queue : nullptr;
}

void ModelObject::logRefused(const char* operation, const QString& why)
{
    SystemLog::write(QStringLiteral("Varnix: %1 was not stored: %2").arg(QLatin1String(operation), why));
}

ModelRegistry* ModelObject::registryOf(const DatabaseQueuePtr& queue)
{
    return queue ? &queue->models() : nullptr;
}

DatabaseQueuePtr ModelObject::writableQueue(const char* operation) const
{
    if (m_removed) {
        logRefused(operation, QStringLiteral("the record was removed"));
        return nullptr;
    }
    DatabaseQueuePtr queue = database();
    if (!queue)
        logRefused(operation, QStringLiteral("no database is open"));
    return queue;
}

bool ModelObject::store(const char* operation, const QString& sql, const QVariantList& arguments)
{
    DatabaseQueuePtr queue = writableQueue(operation);
    if (!queue)
        return false;
    // False also covers a queue that closes before the block gets to run.
    bool ok = false;
    queue->inDatabase([&](DatabaseConnection& db) { ok = db.executeUpdate(sql, arguments); });
    return ok;
}

bool ModelObject::inTransaction(const char* operation, const std::function<bool(DatabaseConnection&)>& block)
{
    DatabaseQueuePtr queue = writableQueue(operation);
    if (!queue)
        return false;
    bool ok = false;
    queue->inDatabase([&](DatabaseConnection& db) {
        if (!db.beginTransaction())
            return;
        // A commit that fails turns the result false too, so callers update live objects only for
        // changes that are in the file.
        ok = block(db);
        if (ok)
            ok = db.commit();
        else
            db.rollback();
    });
    return ok;
}

void ModelObject::markRemoved()
{
    // Makes removed() fire at most once, even when both a bulk removal and the object's own
    // remove() get here.
    if (m_removed)
        return;
    m_removed = true;
    emit removed();
}
