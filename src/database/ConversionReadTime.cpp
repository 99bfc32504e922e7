/*
 * Turns a read time written in one of several ways into sortable text in local time. normalised
 * tries the year-first pattern, then the month-first one, and hands the captured numbers to build,
 * which checks date and time, applies AM or PM and converts a time with a zone to local time. Both
 * patterns have four groups before the shared time part, so its groups start at 5 in either. Text
 * that matches neither pattern, or holds an impossible date, time or offset, gives nullopt.
 */
#include "ConversionReadTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Hours, minutes, seconds with optional fractions and AM/PM, then an optional zone.
const QString timePart = QStringLiteral(
    R"((?:(?:[ T]+|\s*,\s*)([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:[.,][0-9]+)?)?\s*([AaPp]\.?[Mm]\.?)?)?)"
    R"(\s*(Z|UTC|GMT|[+-][0-9]{2}:?[0-9]{2}|[+-][0-9]{2})?)");

const QRegularExpression& yearFirst()
{
    // The \2 demands the same separator twice, so 2011-3-4 matches and 2011-3/4 does not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([0-9]{4})([-/.])([0-9]{1,2})\2([0-9]{1,2}))") + timePart + QStringLiteral(R"(\s*$)"));
    return pattern;
}

const QRegularExpression& monthFirst()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([0-9]{1,2})([-/.])([0-9]{1,2})\2([0-9]{4}|[0-9]{2}))") + timePart + QStringLiteral(R"(\s*$)"));
    return pattern;
}

// Drops the sign and the colon, then reads two digits each for hours and minutes: "+05:30" becomes
// "0530" and gives 19800, "-08" gives -28800. An empty zone and an offset out of range both give
// nullopt, so build tests for the empty zone first.
std::optional<int> zoneOffsetSeconds(const QString& zone)
{
    if (zone.isEmpty())
        return std::nullopt;
    if (zone == QLatin1String("Z") || zone == QLatin1String("UTC") || zone == QLatin1String("GMT"))
        return 0;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 14 || minutes > 59)
        return std::nullopt;
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    return sign * (hours * 3600 + minutes * 60);
}

// `first` is the group of the hour; minute, second, AM/PM and zone follow it in that order. A
// group added to timePart shifts these offsets.
std::optional<QString> build(int year, int month, int day, const QRegularExpressionMatch& match, int first)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (match.hasCaptured(first)) {
        hour = match.captured(first).toInt();
        minute = match.captured(first + 1).toInt();
        second = match.hasCaptured(first + 2) ? match.captured(first + 2).toInt() : 0;
        const QString meridiem = match.captured(first + 3).toLower();
        if (!meridiem.isEmpty()) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            const bool afternoon = meridiem.startsWith(QLatin1Char('p'));
            // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM
            // gives 12 and 3 PM gives 15.
            hour = (hour % 12) + (afternoon ? 12 : 0);
        }
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;

    const QString zone = match.captured(first + 4);
    // Without a zone the text already is local time; it is rewritten field by field, so a time
    // that falls into a daylight-saving gap is kept as written.
    if (zone.isEmpty())
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    const std::optional<int> offset = zoneOffsetSeconds(zone);
    if (!offset)
        return std::nullopt;
    // A time with a zone names an instant; the stored form is the local time of that instant.
    const QDateTime value = QDateTime(date, time, QTimeZone(*offset)).toLocalTime();
    if (!value.isValid())
        return std::nullopt;
    return value.toString(ConversionReadTime::storedFormat());
}

} // namespace

const QString& ConversionReadTime::storedFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return format;
}

std::optional<QString> ConversionReadTime::normalised(const QString& text)
{
    QRegularExpressionMatch match = yearFirst().match(text);
    if (match.hasMatch())
        return build(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt(), match, 5);

    match = monthFirst().match(text);
    if (match.hasMatch()) {
        int year = match.captured(4).toInt();
        // Two-digit years below 70 fall in the 2000s: 69 becomes 2069 and 70 becomes 1970.
        if (match.captured(4).size() == 2)
            year += year < 70 ? 2000 : 1900;
        return build(year, match.captured(1).toInt(), match.captured(3).toInt(), match, 5);
    }
    return std::nullopt;
}
