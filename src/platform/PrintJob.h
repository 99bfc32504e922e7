#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QPainter;

// How a print job's pages go onto paper. A fixed page has its own size in points (a report
// drawn for 612 x 792); a paper page is laid out on whatever paper the user picks in the print
// dialog, inside the job's margins and at the job's scale. Every job brings all of these, so
// nothing from one print carries over into the next.
struct PrintPageLayout {
    enum class Paper { Fixed, Printer };

    Paper paper = Paper::Fixed;
    QSizeF pageSize{612, 792}; // points; the page of a fixed job
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;          // points, on the paper
    double scale = 1.0;         // drawing units per point on a paper page

    static PrintPageLayout fixedPage(const QSizeF& pointSize)
    {
        PrintPageLayout layout;
        layout.paper = Paper::Fixed;
        layout.pageSize = pointSize;
        layout.orientation = pointSize.width() > pointSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
        return layout;
    }
    static PrintPageLayout onPrinterPaper(QPageLayout::Orientation orientation, const QMarginsF& margins,
                                          double scale)
    {
        PrintPageLayout layout;
        layout.paper = Paper::Printer;
        layout.orientation = orientation;
        layout.margins = margins;
        layout.scale = scale;
        return layout;
    }
};

// Something to print: its page layout, its pages, and how to paint one of them. The painter
// given to paint() works in points with the origin at the top left: of the page for a fixed
// job, of the area inside the margins (already scaled) for a paper job.
class PrintJob {
public:
    virtual ~PrintJob() = default;

    virtual PrintPageLayout pageLayout() const = 0;
    // A paper job learns the size of its drawing area (points, margins and scale taken off)
    // before it is asked for its pages; a fixed job ignores it.
    virtual void layOutOn(const QSizeF& area) { (void)area; }
    virtual int pageCount() const = 0;
    // page counts from 0.
    virtual void paint(int page, QPainter& painter) const = 0;
    // The document's name in the print queue.
    virtual QString title() const { return QString(); }
};
