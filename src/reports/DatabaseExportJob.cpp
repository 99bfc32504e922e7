/*
 * Runs one export on its own thread: start launches the worker, which writes the workbook and
 * queues workerDone, and that call finishes the export on the job's own thread.
 */
#include "DatabaseExportJob.h"

#include <QMetaObject>
#include <QPointer>

DatabaseExportJob::DatabaseExportJob(QString databasePath, QString documentPath, QObject* parent)
    : QObject(parent), m_databasePath(std::move(databasePath)), m_documentPath(std::move(documentPath))
{
}

DatabaseExportJob::~DatabaseExportJob()
{
    // The worker uses this object's members, so it has to stop and be joined before they are
    // destroyed.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void DatabaseExportJob::start()
{
    if (m_running || m_worker.joinable())
        return;
    m_running = true;
    m_run.cancelRequested = [this] { return m_cancel.load(); };
    // Reports go back through the event loop; those that arrive after the job is gone are dropped.
    m_run.progressed = [this](qint64 written, qint64 expected) {
        QMetaObject::invokeMethod(this, [this, written, expected] { emit progressed(written, expected); },
                                  Qt::QueuedConnection);
    };
    m_worker = std::thread([this] {
        ExportFullDb::writeWorkbook(m_databasePath, m_documentPath, m_run);
        QMetaObject::invokeMethod(this, &DatabaseExportJob::workerDone, Qt::QueuedConnection);
    });
}

void DatabaseExportJob::cancel()
{
    m_cancel = true;
}

void DatabaseExportJob::workerDone()
{
    // Queuing this call was the worker's last step, so the join hardly waits.
    if (m_worker.joinable())
        m_worker.join();
    // Cleared before the signals go out, so their receivers already see the job as stopped.
    m_running = false;
    emit writingFinished();
    const bool exported = ExportFullDb::finishExport(m_run, m_documentPath);
    emit finished(exported);
}
