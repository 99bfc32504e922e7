#pragma once

#include "DatabaseConnection.h"
#include "ModelTypes.h"

#include <QObject>
#include <QUuid>
#include <QVariantList>

#include <functional>

class ModelRegistry;
class ModelRemoval;

// Base of the live model objects: one object per row of the open file, shared by all who hold
// it. An object keeps its values in memory and writes every change through to its file; once
// the file is closed (or the row removed) the object stays readable but refuses to change.
class ModelObject : public QObject, public std::enable_shared_from_this<ModelObject> {
    Q_OBJECT
public:
    ~ModelObject() override;

    QUuid identifier() const { return m_id; }
    // Nothing once the file was closed.
    DatabaseQueuePtr database() const;
    bool isRemoved() const { return m_removed; }
    // The display text.
    virtual QString description() const = 0;

signals:
    // Any stored or shown value changed.
    void changed();
    // The row was deleted from the file.
    void removed();

protected:
    ModelObject(const DatabaseQueuePtr& queue, const QUuid& id);

    // The open queue for a change, or nothing (with a log line) when the file is closed or the
    // row was removed.
    DatabaseQueuePtr writableQueue(const char* operation) const;
    // Runs one statement for a change; false when it was not stored.
    bool store(const char* operation, const QString& sql, const QVariantList& arguments);
    // Runs the block in one transaction; false, rolled back, when the block returns false.
    bool inTransaction(const char* operation, const std::function<bool(DatabaseConnection&)>& block);
    void markRemoved();

    template <class T>
    std::shared_ptr<T> self()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    static void logRefused(const char* operation, const QString& why);
    static ModelRegistry* registryOf(const DatabaseQueuePtr& queue);

private:
    friend class ModelRemoval;
    friend class StudentMerge;
    friend class ModelTransaction;
    std::weak_ptr<DatabaseQueue> m_queue;
    QUuid m_id;
    bool m_removed = false;
};
