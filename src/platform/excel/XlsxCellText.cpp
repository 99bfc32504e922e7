/*
 * Formats a cell's number as text and, separately, measures that text for column widths. Each
 * number overload has a length counterpart that walks the same formats, so a format added or
 * changed in one belongs in the other as well. Values that are not finite are sent to general
 * first, before any rounding or integer conversion.
 */
#include "XlsxCellText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace {

QString grouped(double value, int decimals)
{
    // The file's formats are shown with the reader's own separators; width only needs the count.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(value, 'f', decimals);
}

QString plain(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// "[h]:mm:ss": whole hours however many, then minutes and seconds of the day fraction.
QString duration(double days)
{
    // Rounding the whole duration to seconds first lets carries reach minutes and hours: 1.5 days
    // is 129600 seconds, shown as 36:00:00.
    const double seconds = std::round(std::fabs(days) * 86400.0);
    // A huge but finite day count can become infinite when multiplied, and converting that to an
    // integer would be undefined.
    if (!std::isfinite(seconds))
        return XlsxCellText::general(days);
    const qint64 total = qint64(seconds);
    // The sign is added only when a second or more remains, so -0.000001 days reads 0:00:00.
    return QStringLiteral("%1%2:%3:%4")
        .arg(days < 0 && total > 0 ? QStringLiteral("-") : QString())
        .arg(total / 3600)
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString XlsxCellText::general(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    // Whole numbers below 1e11 keep all their digits: 12345678901 stays as it is, where ten
    // significant digits would force an exponent.
    if (value == std::floor(value) && std::fabs(value) < 1e11)
        return QString::number(qint64(value));
    // General shows about ten significant digits, switching to exponents for the very large.
    return QString::number(value, 'g', 10);
}

QString XlsxCellText::number(double value, int builtInFormat)
{
    if (!std::isfinite(value))
        return general(value);
    switch (builtInFormat) {
    // Rounding first takes halves away from zero, so 2.5 becomes 3 whatever the formatter does
    // with ties.
    case 1: return plain(std::round(value), 0);
    case 2: return plain(value, 2);
    case 3: return grouped(std::round(value), 0);
    case 4: return grouped(value, 2);
    case 9: return plain(std::round(value * 100.0), 0) + QLatin1Char('%');
    case 10: return plain(value * 100.0, 2) + QLatin1Char('%');
    default: return general(value);
    }
}

QString XlsxCellText::number(double value, const QString& customFormat)
{
    if (!std::isfinite(value))
        return general(value);
    if (customFormat == QLatin1String("[h]:mm:ss"))
        return duration(value);
    // "0%", "0.0%", "0.00%", ...: the decimals are the zeros after the point.
    static const QRegularExpression percent(QStringLiteral("^0(?:\\.(0+))?%$"));
    // The group is absent for "0%", and its captured length is then 0. For "0.0%" it is 1, so
    // 0.256 reads 25.6%.
    const QRegularExpressionMatch match = percent.match(customFormat);
    if (match.hasMatch())
        return plain(value * 100.0, int(match.capturedLength(1))) + QLatin1Char('%');
    return general(value);
}

namespace {

// Counts the digits before the point: 999 gives 3, and anything below 10, zero included, gives 1.
// The cap ends the loop even for infinity, which division never shrinks.
int digits(double magnitude)
{
    int count = 1;
    while (magnitude >= 10.0 && count < 400) {
        magnitude /= 10.0;
        ++count;
    }
    return count;
}

// Characters of a fixed-point number; thousands separators when asked.
int fixedLength(double value, int decimals, bool grouped)
{
    char buffer[64];
    // snprintf returns the length the full text needs, so a result of 64 or more means it did not
    // fit and general's text is measured instead.
    const int written = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (written <= 0 || written >= int(sizeof buffer))
        return int(XlsxCellText::general(value).size());
    if (!grouped)
        return written;
    int whole = 0;
    for (int i = 0; i < written && buffer[i] != '.'; ++i)
        if (buffer[i] >= '0' && buffer[i] <= '9')
            ++whole;
    // One separator for each three digits after the first: 1234567 has 7 digits, so (7 - 1) / 3
    // adds 2. The sign and decimals are already in written.
    return written + (whole - 1) / 3;
}

} // namespace

int XlsxCellText::length(double value, int builtInFormat)
{
    if (!std::isfinite(value))
        return int(general(value).size());
    switch (builtInFormat) {
    case 1: return fixedLength(std::round(value), 0, false);
    case 2: return fixedLength(value, 2, false);
    case 3: return fixedLength(std::round(value), 0, true);
    case 4: return fixedLength(value, 2, true);
    // The added 1 is the percent sign.
    case 9: return fixedLength(std::round(value * 100.0), 0, false) + 1;
    case 10: return fixedLength(value * 100.0, 2, false) + 1;
    default:
        if (value == std::floor(value) && std::fabs(value) < 1e11)
            return digits(std::fabs(value)) + (value < 0 ? 1 : 0);
        return int(general(value).size());
    }
}

int XlsxCellText::length(double value, const QString& customFormat)
{
    if (!std::isfinite(value))
        return int(general(value).size());
    if (customFormat == QLatin1String("[h]:mm:ss")) {
        const double seconds = std::round(std::fabs(value) * 86400.0);
        if (!std::isfinite(seconds))
            return int(general(value).size());
        const double hours = std::floor(seconds / 3600.0);
        // The 6 is the fixed ":mm:ss" tail, so 36:00:00 measures 2 + 6 = 8.
        return digits(hours) + 6 + (value < 0 && seconds > 0 ? 1 : 0);
    }
    // Gives what the pattern below would give for this format, without running the expression.
    if (customFormat == QLatin1String("0.0%"))
        return fixedLength(value * 100.0, 1, false) + 1;
    static const QRegularExpression percent(QStringLiteral("^0(?:\\.(0+))?%$"));
    const QRegularExpressionMatch match = percent.match(customFormat);
    if (match.hasMatch())
        return fixedLength(value * 100.0, int(match.capturedLength(1)), false) + 1;
    // 0 is none of the listed built-in formats, so this measures the General text.
    return length(value, 0);
}
