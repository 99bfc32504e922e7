/*
 * Runs one report read on its own thread and keeps it clear of writes to the same database file. A
 * started job stays in a process-wide registry until its queue is closed, and the registry's mutex
 * guards the job list, the handles and the reading flags. Control goes from run to the work
 * function, which calls read for its queries; beforeWrite, on the writing thread, cancels the jobs
 * of that file and sleeps on the registry's condition until none is reading.
 */
#include "ReportRefillJob.h"

#include "DatabaseConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// The refills that have not ended yet, whatever their owner.
struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ReportRefillJob*> jobs;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

constexpr auto kLockedRetryPause = std::chrono::milliseconds(20);
constexpr auto kBusyPause = std::chrono::milliseconds(10);
// About two seconds of waiting inside one attempt; then the read starts over.
constexpr int kBusyAttempts = 200;
// Virtual-machine steps between two looks at the cancel flag: well under a millisecond.
constexpr int kProgressSteps = 1000;

}

ReportRefillJob::ReportRefillJob(QString databasePath, Work work, std::function<void(ReportRefillJob&)> done)
    : m_path(std::move(databasePath)), m_work(std::move(work)), m_done(std::move(done))
{
}

ReportRefillJob::~ReportRefillJob()
{
    // Cancelling first keeps the join short; otherwise it would last as long as the whole read.
    cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void ReportRefillJob::installWriteGate()
{
    DatabaseConnection::setWriteGate(&ReportRefillJob::beforeWrite);
}

void ReportRefillJob::start()
{
    // The thread stays joinable after its work has ended, so a job runs once and a second start
    // does nothing.
    if (m_worker.joinable())
        return;
    {
        // Registered before the thread exists, so a write that begins right after start already
        // finds the job.
        std::lock_guard lock(registry().mutex);
        registry().jobs.push_back(this);
    }
    m_worker = std::thread([this] { run(); });
}

void ReportRefillJob::cancel()
{
    // Holding the lock stops run from clearing the handle and closing the connection between the
    // test and the interrupt.
    std::lock_guard lock(registry().mutex);
    m_cancelled = true;
    if (m_handle)
        sqlite3_interrupt(m_handle);
}

void ReportRefillJob::run()
{
    m_work(*this);
    {
        std::lock_guard lock(registry().mutex);
        m_handle = nullptr;
    }
    if (m_queue) {
        m_queue->close();
        m_queue.reset();
    }
    {
        std::lock_guard lock(registry().mutex);
        auto& jobs = registry().jobs;
        jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
    }
    registry().changed.notify_all();
    // This still runs on the worker, so it must not destroy the job: the destructor would join its
    // own thread.
    if (m_done)
        m_done(*this);
}

bool ReportRefillJob::read(const std::function<void(const DatabaseQueuePtr& queue)>& read)
{
    // The first read opens the connection; later reads of the same job reuse it.
    if (!m_queue) {
        if (isCancelled())
            return false;
        auto connection = std::make_unique<DatabaseConnection>(m_path);
        if (!connection->openWithFlags(SQLITE_OPEN_READONLY)) {
            m_openError = connection->lastErrorMessage();
            return false;
        }
        // A lock met is waited out below, not a failure.
        connection->setRetriesWhenLocked(true);
        sqlite3* db = connection->handle();
        sqlite3_busy_handler(db, &ReportRefillJob::busyWait, this);
        sqlite3_progress_handler(db, kProgressSteps, &ReportRefillJob::progressCheck, this);
        m_queue = DatabaseQueue::databaseQueueWithConnection(std::move(connection));
        std::lock_guard lock(registry().mutex);
        m_handle = db;
    }
    for (;;) {
        {
            // Testing the flag and setting m_reading under one lock leaves no gap: a writer either
            // sees the read and waits for it, or has cancelled the job before a statement opens.
            std::lock_guard lock(registry().mutex);
            if (m_cancelled)
                return false;
            m_reading = true;
        }
        read(m_queue);
        int code = SQLITE_OK;
        m_queue->inDatabase([&code](DatabaseConnection& db) { code = db.lastErrorCode(); });
        {
            std::lock_guard lock(registry().mutex);
            m_reading = false;
        }
        registry().changed.notify_all();
        if (isCancelled())
            return false;
        // A reader only meets a lock before its first row; nothing it made counts then.
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED)
            return true;
        std::this_thread::sleep_for(kLockedRetryPause);
    }
}

void ReportRefillJob::beforeWrite(const DatabaseConnection& writer)
{
    Registry& reg = registry();
    std::vector<std::function<void()>> heard;
    std::unique_lock lock(reg.mutex);
    const auto sameFile = [&writer](const ReportRefillJob* job) { return job->m_path == writer.path(); };
    for (ReportRefillJob* job : reg.jobs) {
        // A job cancelled earlier is not told again, but the wait below still counts it while it
        // is reading.
        if (!sameFile(job) || job->m_cancelled)
            continue;
        job->m_cancelled = true;
        if (job->m_handle)
            sqlite3_interrupt(job->m_handle);
        if (job->m_cancelledByWrite)
            heard.push_back(job->m_cancelledByWrite);
    }
    // Waiting releases the mutex, which the worker needs to clear m_reading.
    reg.changed.wait(lock, [&] {
        return std::none_of(reg.jobs.begin(), reg.jobs.end(),
                            [&](const ReportRefillJob* job) { return sameFile(job) && job->m_reading; });
    });
    // The callbacks are copies run after unlocking, since one that starts or cancels a job takes
    // this same mutex.
    lock.unlock();
    for (const auto& tell : heard)
        tell();
}

int ReportRefillJob::busyWait(void* job, int attempts)
{
    // Returning 0 ends SQLite's wait with SQLITE_BUSY, which read answers with a new attempt
    // unless the job was cancelled.
    if (static_cast<ReportRefillJob*>(job)->isCancelled() || attempts >= kBusyAttempts)
        return 0;
    std::this_thread::sleep_for(kBusyPause);
    return 1;
}

int ReportRefillJob::progressCheck(void* job)
{
    // A nonzero result makes SQLite abort the running statement.
    return static_cast<ReportRefillJob*>(job)->isCancelled() ? 1 : 0;
}
