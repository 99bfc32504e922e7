/*
 * Prints a job through a preview dialog on a QPrinter that lives for one call. The choices kept
 * from the last print go onto the printer first, then the job's own setup, and the dialog asks for
 * a painting both for its preview and for the final output. Both take the same path through
 * paintOnto(), which fixes one scale and origin and then gives the job a painter page by page.
 * After the dialog closes, accepted or not, the choices are read back for the next print.
 */
#include "QtPrintService.h"

#include "PrintJob.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

QtPrintService::QtPrintService() = default;
QtPrintService::~QtPrintService() = default;

bool QtPrintService::print(PrintJob& job, QWidget* parent)
{
    // A printer of its own for every print: the preview keeps each page it drew inside its
    // printer, and a district's report is thousands of pages. The printer and paper picked last
    // time are offered again.
    QPrinter printer(QPrinter::HighResolution);
    if (m_choices)
        m_choices->applyTo(printer);
    prepare(printer, job);

    bool accepted = false;
    bool painted = true;
    {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(job.title());
        // The painting stands left of the && so that it still runs after an earlier one failed;
        // one failure is enough to make print() return false.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&job, &painted](QPrinter* target) { painted = paintOnto(job, *target) && painted; });
        accepted = dialog.exec() == QDialog::Accepted;
    }
    m_choices = PrinterChoices::of(printer);
    return accepted && painted;
}

QtPrintService::PrinterChoices QtPrintService::PrinterChoices::of(const QPrinter& printer)
{
    PrinterChoices choices;
    choices.printerName = printer.printerName();
    choices.outputFormat = printer.outputFormat();
    choices.outputFileName = printer.outputFileName();
    choices.pageSize = printer.pageLayout().pageSize();
    choices.copies = printer.copyCount();
    choices.collate = printer.collateCopies();
    choices.duplex = printer.duplex();
    choices.colorMode = printer.colorMode();
    return choices;
}

void QtPrintService::PrinterChoices::applyTo(QPrinter& printer) const
{
    printer.setOutputFormat(outputFormat);
    // A printer name counts for native output only; with another format the remembered name is not
    // applied.
    if (outputFormat == QPrinter::NativeFormat)
        printer.setPrinterName(printerName);
    printer.setOutputFileName(outputFileName);
    printer.setPageSize(pageSize);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex);
    printer.setColorMode(colorMode);
}

void QtPrintService::prepare(QPrinter& printer, const PrintJob& job)
{
    const PrintPageLayout layout = job.pageLayout();
    printer.setDocName(job.title());
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    printer.setPageOrientation(layout.orientation);
    if (layout.paper == PrintPageLayout::Paper::Fixed) {
        // Full page puts the painter's zero point at the corner of the paper, which the centring
        // in paintOnto() relies on.
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(), QPageLayout::Point);
    } else {
        printer.setFullPage(false);
        printer.setPageMargins(layout.margins, QPageLayout::Point);
    }
}

bool QtPrintService::paintOnto(PrintJob& job, QPrinter& printer)
{
    const PrintPageLayout layout = job.pageLayout();
    // A point is 1/72 inch, so at 1200 dpi one point is about 16.7 device units.
    const double unitsPerPoint = printer.resolution() / 72.0;
    double scale = unitsPerPoint;
    QPointF origin;
    if (layout.paper == PrintPageLayout::Paper::Fixed) {
        // The whole page fits onto the paper, centred, in its proportions.
        const QSizeF paper = printer.paperRect(QPrinter::Point).size();
        const QSizeF page = layout.pageSize;
        // A page of 612 x 792 points on paper of 595 x 842 gets min(0.972, 1.063) = 0.972; it is
        // then 770 points high and leaves 36 above and below.
        const double fit = qMin(paper.width() / page.width(), paper.height() / page.height());
        scale = unitsPerPoint * fit;
        origin = QPointF((paper.width() - page.width() * fit) / 2, (paper.height() - page.height() * fit) / 2)
                 * unitsPerPoint;
    } else {
        scale = unitsPerPoint * layout.scale;
        // The printable area in the job's units: 500 points at scale 0.5 give 1000. The job gets
        // it before pageCount() is asked, as the count may depend on it.
        job.layOutOn(printer.pageRect(QPrinter::Point).size() / layout.scale);
    }

    const int pages = job.pageCount();
    int first = 1, last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Of 10 pages, a range of 8 to 20 prints 8 to 10; 12 to 20 leaves nothing and returns
        // false, as does a job without pages.
        first = qMax(1, printer.fromPage());
        last = qMin(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    if (first > last)
        return false;

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first page, so newPage() is called only between pages.
        if (page > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        // The origin is in device units, so it is applied before the scaling.
        painter.translate(origin);
        painter.scale(scale, scale);
        // Page ranges count from 1, the job counts from 0.
        job.paint(page - 1, painter);
        painter.restore();
    }
    return painter.end();
}
