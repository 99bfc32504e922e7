#pragma once

#include "ExportFullDb.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// One whole-database export run on a worker thread, so the window keeps drawing and can show
// how far it is. The worker reads and writes files only; the alert, the opening of the
// workbook and the usage event happen back on the main thread when it is done.
class DatabaseExportJob : public QObject {
    Q_OBJECT
public:
    DatabaseExportJob(QString databasePath, QString documentPath, QObject* parent = nullptr);
    // Stops a running export and waits for its worker; nothing is written then.
    ~DatabaseExportJob() override;

    void start();
    // The export stops at its next row, leaves any file that was there unchanged and shows nothing.
    void cancel();
    bool isRunning() const { return m_running; }

    QString documentPath() const { return m_documentPath; }
    const ExportRun& run() const { return m_run; }

signals:
    void progressed(qint64 rowsWritten, qint64 rowsExpected);
    // The worker is done; what it did is told next (an alert may follow).
    void writingFinished();
    // After the alert or the opening of the workbook; true when it was written.
    void finished(bool exported);

private:
    void workerDone();

    QString m_databasePath;
    QString m_documentPath;
    ExportRun m_run;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
    bool m_running = false;
};
