#pragma once

#include "DatabaseQueue.h"
#include "ModelRegistry.h"
#include "ModelTypes.h"

#include <QtGlobal>

// Several changes of the open file stored as one: all of them, or none when a step fails, the
// caller gives up, or the program stops before the commit (the journal takes the file back at
// the next open). The live objects made meanwhile are noted, and a rollback lets them go again:
// they are marked removed and a class hears of each of its entries that went, so nothing in
// memory names a row the file does not hold. It is meant for adding rows: an object that existed
// before keeps a value changed inside.
class ModelTransaction {
public:
    explicit ModelTransaction(DatabaseQueuePtr queue);
    // Rolls back what was not committed.
    ~ModelTransaction();
    ModelTransaction(const ModelTransaction&) = delete;
    ModelTransaction& operator=(const ModelTransaction&) = delete;

    // False when the transaction could not be begun (no file open, or the file refused).
    bool isOpen() const { return m_open; }
    // False, with everything rolled back, when the file refused the commit.
    bool commit();
    void rollback();

private:
    void forget(const ModelRegistry::Made& made);

    DatabaseQueuePtr m_queue;
    bool m_open = false;
    qsizetype m_firstMade = 0;
};
