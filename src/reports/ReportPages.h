#pragma once

#include "PrintJob.h"
#include "ReportCanvas.h"

#include <QList>

// A report drawn once and kept as its pages, so the same pages go to the PDF file, the print
// preview and the printer.
class ReportPages : public ReportCanvas, public PrintJob {
public:
    struct Text {
        QString text;
        QPointF baseline; // PDF space
        ReportFont font;
        QColor colour;
    };
    struct Page {
        QSizeF size;
        QList<Text> texts;
    };

    void beginPage(const QSizeF& size) override;
    void drawText(const QString& text, const QPointF& baseline, ReportFont font, const QColor& colour) override;
    void endPage() override;

    const QList<Page>& pages() const { return m_pages; }
    void setTitle(const QString& title) { m_title = title; }
    // A turned report asks the printer for landscape paper, whatever its page's proportions.
    void setLandscape(bool landscape) { m_landscape = landscape; }

    PrintPageLayout pageLayout() const override;
    int pageCount() const override { return int(m_pages.size()); }
    void paint(int page, QPainter& painter) const override;
    QString title() const override { return m_title; }

private:
    QList<Page> m_pages;
    QString m_title;
    bool m_landscape = false;
};
