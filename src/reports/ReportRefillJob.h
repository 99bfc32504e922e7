#pragma once

#include "DatabaseQueue.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class DatabaseConnection;
struct sqlite3;

// One refill of a report page, read on a worker thread with a read-only connection of its own, so
// the window keeps answering while a district's year is read. Cancelling interrupts the statement
// and the work stops at its next check.
//
// The file is in rollback-journal mode: while a worker's statement is open it holds a shared lock,
// and a write on the window's connection would wait for it and then fail. So every write on a
// connection to the same file first cancels the running refills and waits until none of them has
// a statement open (an interrupt takes effect a little later); the owner hears of it and refills
// after the write.
class ReportRefillJob {
public:
    using Work = std::function<void(ReportRefillJob& job)>;

    // `work` runs on the worker; `done` runs on the worker after it, when the connection is closed.
    // An empty path is a job that reads nothing (a sort of rows already read).
    ReportRefillJob(QString databasePath, Work work, std::function<void(ReportRefillJob&)> done);
    // Cancels and waits for the worker.
    ~ReportRefillJob();
    ReportRefillJob(const ReportRefillJob&) = delete;
    ReportRefillJob& operator=(const ReportRefillJob&) = delete;

    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    // Called on the writing thread when a write cancelled this refill; the owner refills after
    // the write (the write itself is still to come when this runs).
    void setCancelledByWrite(std::function<void()> heard) { m_cancelledByWrite = std::move(heard); }

    // The worker's side. Runs `read` on the worker's connection as the one stretch in which a
    // statement may be open. A file that is locked when reading starts is read again once the lock
    // is gone; false when the refill was cancelled, or the file could not be opened (then
    // `openError` says why).
    bool read(const std::function<void(const DatabaseQueuePtr& queue)>& read);
    QString openError() const { return m_openError; }

    // Installs the write gate on the program's connections; once is enough.
    static void installWriteGate();

private:
    void run();
    static void beforeWrite(const DatabaseConnection& writer);
    static int busyWait(void* job, int attempts);
    static int progressCheck(void* job);

    QString m_path;
    Work m_work;
    std::function<void(ReportRefillJob&)> m_done;
    std::function<void()> m_cancelledByWrite;
    std::atomic<bool> m_cancelled{false};
    // Guarded by the registry's lock: the open connection (for the interrupt) and whether a
    // statement may be open on it.
    sqlite3* m_handle = nullptr;
    bool m_reading = false;
    DatabaseQueuePtr m_queue;
    QString m_openError;
    std::thread m_worker;
};
