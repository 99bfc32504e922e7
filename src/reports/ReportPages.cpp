/*
 * Records each text of a report under its page and later replays a page through a QPainter,
 * flipping the vertical axis on the way.
 */
#include "ReportPages.h"

#include <QPainter>

void ReportPages::beginPage(const QSizeF& size)
{
    m_pages.append(Page{size, {}});
}

void ReportPages::drawText(const QString& text, const QPointF& baseline, ReportFont font, const QColor& colour)
{
    // Text drawn before any beginPage opens a US Letter page of 612 by 792 points, as last() needs
    // a non-empty list.
    if (m_pages.isEmpty())
        beginPage(QSizeF(612, 792));
    m_pages.last().texts.append(Text{text, baseline, font, colour});
}

void ReportPages::endPage() {}

PrintPageLayout ReportPages::pageLayout() const
{
    PrintPageLayout layout = PrintPageLayout::fixedPage(m_pages.isEmpty() ? QSizeF(612, 792) : m_pages.first().size);
    layout.orientation = m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return layout;
}

// On a page 792 points high, a baseline at y 700 is painted at 92. A page number out of range
// paints nothing.
void ReportPages::paint(int page, QPainter& painter) const
{
    if (page < 0 || page >= m_pages.size())
        return;
    const Page& drawn = m_pages.at(page);
    painter.save();
    for (const Text& text : drawn.texts) {
        painter.setFont(ReportFonts::font(text.font));
        painter.setPen(text.colour);
        // The report is laid out with y growing upward from the bottom edge.
        painter.drawText(QPointF(text.baseline.x(), drawn.size.height() - text.baseline.y()), text.text);
    }
    painter.restore();
}
