#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class DatabaseConnection;
class ModelRegistry;

// A serial queue over one connection. Blocks run synchronously on the calling thread; a block
// that calls inDatabase again runs at once on the same connection instead of waiting for itself.
// After close, blocks are not run.
class DatabaseQueue {
public:
    // Opens the file with the given SQLite open flags; nothing when it cannot be opened.
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(const QString& path, int sqliteOpenFlags);
    // Takes over a connection that is already open (nothing when it is not).
    static std::shared_ptr<DatabaseQueue> databaseQueueWithConnection(std::unique_ptr<DatabaseConnection> connection);
    ~DatabaseQueue();

    // An exception raised by the block (crash-on-errors) passes on to the caller.
    void inDatabase(const std::function<void(DatabaseConnection&)>& block);
    void close();
    QString path() const;
    bool isOpen() const;

    // The live model objects of this file; emptied when the queue closes.
    ModelRegistry& models();

private:
    explicit DatabaseQueue(std::unique_ptr<DatabaseConnection> connection);
    std::unique_ptr<DatabaseConnection> m_connection;
    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<ModelRegistry> m_models;
    int m_depth = 0;
};
using DatabaseQueuePtr = std::shared_ptr<DatabaseQueue>;
