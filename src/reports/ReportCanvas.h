#pragma once

#include "ReportFonts.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

// What the report builder draws on: pages of a size in points and texts placed on a baseline in
// PDF space (origin at the bottom left, y growing upward).
class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    virtual void beginPage(const QSizeF& size) = 0;
    virtual void drawText(const QString& text, const QPointF& baseline, ReportFont font, const QColor& colour) = 0;
    virtual void endPage() = 0;
};
