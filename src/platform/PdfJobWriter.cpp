/*
 * Turns a print job into a PDF by asking it for its layout, fitting that to a page and letting it
 * paint each page through one painter. Everything lands in a temporary save file, which replaces
 * the target only after the painter has ended and the PDF writer is gone. Each failure records its
 * text in the optional error and leads to a false return.
 */
#include "PdfJobWriter.h"

#include "PrintJob.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A QPageSize is kept in portrait; a wider page is that size turned.
QPageLayout fixedLayout(const QSizeF& size)
{
    // A 792 x 612 page becomes a 612 x 792 size marked Landscape; a square page counts as
    // Portrait. ExactMatch keeps an odd size from being swapped for a nearby standard one.
    const QSizeF portrait(qMin(size.width(), size.height()), qMax(size.width(), size.height()));
    const QPageSize pageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}

}

namespace PdfJobWriter {

bool write(PrintJob& job, const QString& path, QString* error, const QPageSize& paper)
{
    const PrintPageLayout layout = job.pageLayout();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    bool painted = true;
    {
        // The inner scope destroys the writer before the file it writes to is committed or
        // cancelled.
        QPdfWriter writer(&file);
        // At 72 dots per inch one painter unit is one point, so fixed jobs need no scaling.
        writer.setResolution(72);
        writer.setCreator(QString());
        writer.setTitle(job.title());
        if (layout.paper == PrintPageLayout::Paper::Fixed) {
            writer.setPageLayout(fixedLayout(layout.pageSize));
        } else {
            writer.setPageLayout(QPageLayout(paper, layout.orientation, layout.margins, QPageLayout::Point));
            const QSizeF area = writer.pageLayout().paintRect(QPageLayout::Point).size();
            // Must come before pageCount(), which may depend on the area. An area of 540 x 720
            // points at scale 0.5 is offered to the job as 1080 x 1440 units.
            job.layOutOn(area / layout.scale);
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            setError(error, QStringLiteral("The PDF could not be started."));
            painted = false;
        } else {
            const int pages = job.pageCount();
            for (int page = 0; page < pages && painted; ++page) {
                // Beginning the painter already opened the first page, so a new one is requested
                // only from the second on.
                if (page > 0 && !writer.newPage()) {
                    setError(error, QStringLiteral("A new PDF page could not be started."));
                    painted = false;
                    break;
                }
                painter.save();
                if (layout.paper == PrintPageLayout::Paper::Printer)
                    painter.scale(layout.scale, layout.scale);
                job.paint(page, painter);
                painter.restore();
            }
            // The painter is ended even after a failed page, but the earlier error text is then
            // kept.
            if (!painter.end() && painted) {
                setError(error, QStringLiteral("The PDF could not be finished."));
                painted = false;
            }
        }
    }
    if (!painted) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

}
