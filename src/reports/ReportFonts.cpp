/*
 * Supplies the report's fonts and measures texts in them, so that layout and drawing work with the
 * same faces. Each role's font is made once together with its metrics, and the measuring functions
 * share that pair. The bundled font files are registered before the first font is made.
 */
#include "ReportFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

const QString kFamily = QStringLiteral("Liberation Sans");

bool isBold(ReportFont role)
{
    return role == ReportFont::BoldText || role == ReportFont::ColumnHeader || role == ReportFont::Title;
}

}

// Success is remembered only when both faces load, so a call made before the application object
// exists can be repeated later.
bool ReportFonts::registerFaces()
{
    static bool registered = false;
    if (registered)
        return true;
    if (!QGuiApplication::instance())
        return false;
    const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/reportfonts/LiberationSans-Regular.ttf"));
    const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/reportfonts/LiberationSans-Bold.ttf"));
    registered = regular >= 0 && bold >= 0;
    return registered;
}

qreal ReportFonts::pointSize(ReportFont role)
{
    switch (role) {
    case ReportFont::Text:
    case ReportFont::BoldText:
        return 9;
    case ReportFont::ColumnHeader:
        return 11;
    case ReportFont::Title:
        return 24;
    case ReportFont::Footer:
        return 6;
    }
    return 9;
}

namespace {

QFont makeFont(ReportFont role)
{
    ReportFonts::registerFaces();
    QFont font(kFamily);
    // Pixel sizes on a 72-unit-per-inch canvas are points; the painter's transform scales them
    // for a printer.
    font.setPixelSize(int(ReportFonts::pointSize(role)));
    font.setWeight(isBold(role) ? QFont::Bold : QFont::Normal);
    // Without hinting and kerning, glyph advances are not adjusted to the pixel grid or to
    // neighbouring letters.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferOutline));
    return font;
}

// Fonts and their metrics are made once per role: a long report measures every cell.
struct Face {
    QFont font;
    QFontMetricsF metrics;
    explicit Face(ReportFont role) : font(makeFont(role)), metrics(font) {}
};

const Face& face(ReportFont role)
{
    // The role's number is the index, so this order must match the order of ReportFont.
    static const Face faces[] = {Face(ReportFont::Text), Face(ReportFont::BoldText), Face(ReportFont::ColumnHeader),
                                 Face(ReportFont::Title), Face(ReportFont::Footer)};
    return faces[int(role)];
}

}

QFont ReportFonts::font(ReportFont role)
{
    return face(role).font;
}

qreal ReportFonts::width(const QString& text, ReportFont role)
{
    return face(role).metrics.horizontalAdvance(text);
}

QRectF ReportFonts::inkBounds(const QString& text, ReportFont role)
{
    return face(role).metrics.tightBoundingRect(text);
}

// Measures ever longer beginnings and stops at the first that is too wide; 0 means not even one
// character fits. Lengths that would split a surrogate pair are passed over.
int ReportFonts::fittingLength(const QString& text, ReportFont role, qreal available)
{
    const QFontMetricsF& metrics = face(role).metrics;
    int fitting = 0;
    for (int length = 1; length <= text.size(); ++length) {
        if (length < text.size() && text.at(length - 1).isHighSurrogate())
            continue;
        if (metrics.horizontalAdvance(text.left(length)) > available)
            break;
        fitting = length;
    }
    return fitting;
}
