/*
 * Turns stored dates, numbers, durations and codes into display text, and a few typed texts back
 * into codes or numbers. The text-to-date functions share one path: a summary label passes through
 * unchanged, a strict parser yields a date that may be invalid, and only a valid one reaches the
 * locale's formatter. Pedometer numbers and ids avoid QLocale, so no grouping gets into them. No
 * state is kept between calls; results depend on the default locale and, for two-digit years, on
 * the program's clock.
 */
#include "DisplayValueTransformers.h"

#include "DateText.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace DisplayValueTransformers {

static bool isSummaryLabel(const QString& text)
{
    return text == QLatin1String("Total") || text == QLatin1String("Average");
}

static QDate dashDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

static bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Reads month, day and year split at "-", so "3-7-19" is March 7. Only ASCII digits pass, which
// refuses signs, spaces and empty parts before toInt() sees them. The year needs exactly two or
// four digits. A day the month lacks, as in "2-30-19", comes back as an invalid QDate that the
// caller has to test.
static QDate workoutDate(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return QDate();
    for (const QString& p : parts)
        if (!allDigits(p))
            return QDate();
    if (parts[0].size() > 2 || parts[1].size() > 2)
        return QDate();
    int year = parts[2].toInt();
    if (parts[2].size() == 2)
        year = DateText::expandTwoDigitYear(year);
    else if (parts[2].size() != 4)
        return QDate();
    return QDate(year, parts[0].toInt(), parts[1].toInt());
}

std::optional<QString> toMonthStart(const QString& text)
{
    if (isSummaryLabel(text))
        return text;
    const QDate date = dashDate(text);
    if (!date.isValid())
        return std::nullopt;
    return QLocale().toString(date, QStringLiteral("MMM, yyyy"));
}

std::optional<QString> toSlashDate(const QString& text)
{
    if (isSummaryLabel(text))
        return text;
    const QDate date = dashDate(text);
    if (!date.isValid())
        return std::nullopt;
    return shortDate(date);
}

std::optional<QString> toWorkoutSlashDate(const QString& text)
{
    if (isSummaryLabel(text))
        return text;
    const QDate date = workoutDate(text);
    if (!date.isValid())
        return std::nullopt;
    return shortDate(date);
}

QString shortDate(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("");
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString numberWithCommas(qint64 value)
{
    return QLocale().toString(value);
}

std::optional<QString> numberWithCommas(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // In the default rounding mode halves go to the even number: 2.5 shows 2 and 3.5 shows 4.
    const double whole = std::nearbyint(value);
    // Casting is defined only inside the range of qint64, which ends near 9.22e18; larger values
    // are written from the double itself.
    if (std::fabs(whole) < 9.0e18)
        return QLocale().toString(qint64(whole));
    return QLocale().toString(whole, 'f', 0);
}

QString pedometerNumber(qint64 number)
{
    return QString::number(number);
}

std::optional<qint32> pedometerNumberFromText(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // The range is tested on the 64-bit value, because narrowing first could turn 4294967297 into
    // 1.
    if (!ok || n == 0 || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

QString idNoCommas(std::optional<qint64> value)
{
    if (!value)
        return QStringLiteral("0");
    if (*value < 0)
        return QStringLiteral("");
    return QString::number(*value);
}

QString secondsToTime(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0:00");
    // Clamped so that the truncation below stays defined for any finite value.
    const double limit = 9.2e18;
    const double clamped = seconds > limit ? limit : (seconds < -limit ? -limit : seconds);
    const qint64 s = qint64(clamped);
    // A negative time keeps its sign in front rather than on every part.
    const quint64 magnitude = s < 0 ? quint64(-(s + 1)) + 1 : quint64(s);
    const QString sign = s < 0 ? QStringLiteral("-") : QString();
    // For -3661.9 the magnitude is 3661, and the parts 1, 1 and 1 give "-1:01:01".
    const quint64 sec = magnitude % 60;
    const quint64 min = (magnitude / 60) % 60;
    if (magnitude < 3600)
        return sign + QStringLiteral("%1:%2").arg(min).arg(sec, 2, 10, QLatin1Char('0'));
    return sign + QStringLiteral("%1:%2:%3")
                      .arg(magnitude / 3600)
                      .arg(min, 2, 10, QLatin1Char('0'))
                      .arg(sec, 2, 10, QLatin1Char('0'));
}

QString secondsToTime(std::optional<double> seconds)
{
    return seconds ? secondsToTime(*seconds) : QStringLiteral("0:00");
}

QString percentage(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QStringLiteral("0 %");
    // Rounded once, in tenths of a percent: 0.4567 becomes 457 and shows 45.7, while 0.9996
    // becomes 1000, a multiple of ten, and shows 100 without a fraction.
    const double tenths = std::round(*value * 1000.0);
    const double percent = tenths / 10.0;
    const bool whole = std::fmod(tenths, 10.0) == 0.0;
    const QLocale locale;
    return locale.toString(percent, 'f', whole ? 0 : 1) + locale.percent();
}

int genderCode(const QString& text)
{
    if (text.isEmpty())
        return 2;
    // Only the first character counts, so "Girl" gives 1 but " F" gives 2.
    switch (text.at(0).unicode()) {
    case 'F': case 'G': case 'f': case 'g':
        return 1;
    case 'B': case 'M': case 'b': case 'm':
        return 0;
    default:
        return 2;
    }
}

QString genderText(qint64 code)
{
    switch (code) {
    case 0: return QStringLiteral("Male");
    case 1: return QStringLiteral("Female");
    case 2: return QStringLiteral("NA");
    default: return QStringLiteral("");
    }
}

}
