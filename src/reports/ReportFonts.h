#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

// The faces a PDF report is drawn in. They are built into the program (Liberation Sans, metric
// twins of the Arial faces the reports were designed for), so every installation lays out the
// same pages whatever fonts the desktop has. Sizes are points; text is measured at 72 units per
// inch without hinting, exactly as it is drawn.
enum class ReportFont {
    Text,         // cells, page number, text widths: regular 9
    BoldText,     // cells of Total rows: bold 9
    ColumnHeader, // column headers and column widening: bold 11
    Title,        // report title: bold 24
    Footer,       // footer line: regular 6
};

class ReportFonts {
public:
    // Registers the built-in faces with the application's font database; harmless when repeated.
    // Needs a QGuiApplication.
    static bool registerFaces();

    static QFont font(ReportFont role);
    static qreal pointSize(ReportFont role);
    // The advance width of the text in points.
    static qreal width(const QString& text, ReportFont role);
    // The ink bounds of the text, relative to its baseline origin, y growing downward.
    static QRectF inkBounds(const QString& text, ReportFont role);
    // How many leading characters of `text` fit in `width` points (whole characters, never
    // splitting a surrogate pair).
    static int fittingLength(const QString& text, ReportFont role, qreal width);
};
