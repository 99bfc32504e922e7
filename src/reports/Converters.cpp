/*
 * Splits a time text at its colons, reads each part as an integer and adds the parts up in
 * seconds.
 */
#include "Converters.h"

#include <QStringList>

#include <limits>

// Reads like a C-style intValue: leading white space, an optional sign, then digits up to the
// first other character; no digits give 0 and values beyond 32 bits saturate.
static qint64 leadingInteger(const QString& part)
{
    int i = 0;
    const int n = int(part.size());
    while (i < n && part.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (part.at(i) == QLatin1Char('+') || part.at(i) == QLatin1Char('-'))) {
        negative = part.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // One more than the largest 32-bit value, so that -2147483648 can be reached; the last line
    // takes the extra one off positive numbers.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; i < n && part.at(i) >= QLatin1Char('0') && part.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (part.at(i).unicode() - '0');
        // Capping after each digit keeps the next multiplication by ten well inside 64 bits,
        // however long the text is.
        if (value > limit)
            value = limit;
    }
    if (negative)
        return -value;
    return value > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max() : value;
}

qint64 Converters::ConvertTimeStringToSeconds(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QStringList parts = text.split(QLatin1Char(':'));
    switch (parts.size()) {
    case 3:
        return leadingInteger(parts[0]) * 3600 + leadingInteger(parts[1]) * 60 + leadingInteger(parts[2]);
    case 2: {
        const qint64 minutes = leadingInteger(parts[0]);
        // "60:30" gives 3630, but "61:00" gives 0.
        if (minutes > 60)
            return 0;
        return minutes * 60 + leadingInteger(parts[1]);
    }
    case 1:
        return leadingInteger(parts[0]);
    default:
        return 0;
    }
}
