#pragma once

#include <QPageSize>
#include <QString>

class PrintJob;
class QWidget;

// Every print of the program goes through the one service, so tests can record the jobs
// instead of opening the print dialog.
class PrintService {
public:
    virtual ~PrintService() = default;

    // Shows the print dialog (printer, paper, copies, page range) with its preview and prints
    // the job when the user confirms. Returns true when pages went to the printer; false when
    // the user cancelled or printing failed. Modal: returns when the dialog has closed.
    virtual bool print(PrintJob& job, QWidget* parent = nullptr) = 0;

    // Writes the job as a PDF file without any dialog; the file is replaced only when every
    // page was written. A paper job is laid out on `paper`. On failure `error` (when given)
    // says why and the old file, if any, is left as it was.
    virtual bool writePdf(PrintJob& job, const QString& path, QString* error = nullptr,
                          const QPageSize& paper = QPageSize(QPageSize::Letter));

    static PrintService& shared();
    // nullptr returns to the program's own service.
    static void setShared(PrintService* service);
};
