#pragma once

#include "PrintService.h"

#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <optional>

// The desktop's print dialog and preview over QPrinter. The printer and paper the user picks
// are offered again for the rest of the run; the orientation, margins and scale come from each job.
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
    // What the user picked in the print dialog, carried from one print to the next.
    struct PrinterChoices {
        QString printerName;
        QPrinter::OutputFormat outputFormat = QPrinter::NativeFormat;
        QString outputFileName;
        QPageSize pageSize;
        int copies = 1;
        bool collate = true;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        QPrinter::ColorMode colorMode = QPrinter::Color;
        static PrinterChoices of(const QPrinter& printer);
        void applyTo(QPrinter& printer) const;
    };
    std::optional<PrinterChoices> m_choices;
};
