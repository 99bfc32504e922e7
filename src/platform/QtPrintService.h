#pragma once

#include "PrintService.h"

#include <memory>

class QPrinter;

// The desktop's print dialog and preview over QPrinter. The printer and paper the user picks
// are kept for the rest of the run; the orientation, margins and scale come from each job.
class QtPrintService : public PrintService {
public:
    QtPrintService();
    ~QtPrintService() override;

    bool print(PrintJob& job, QWidget* parent = nullptr) override;

    // Paints the job's pages onto a printer that is ready (dialog answered or a PDF printer):
    // the page range the printer holds is honoured and fixed pages are scaled to fit the paper.
    static bool paintOnto(PrintJob& job, QPrinter& printer);
    // Sets the printer up for the job: its orientation and margins, all pages, its name. The
    // printer and paper stay as the user chose them.
    static void prepare(QPrinter& printer, const PrintJob& job);

private:
    std::unique_ptr<QPrinter> m_printer;
};
