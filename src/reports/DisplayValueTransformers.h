#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The texts that report tables and fields show for stored values. Each is a plain function that
// never throws: a value of the wrong kind or none at all gives the fallback shown beside it.
// Dates and numbers are written in the current (default) locale and time zone.
namespace DisplayValueTransformers {

// "Total" and "Average" unchanged; "yyyy-MM-dd" becomes "MMM, yyyy" (Jan, 2019); any other
// text gives nothing (an empty cell).
std::optional<QString> toMonthStart(const QString& text);
// "Total" and "Average" unchanged; "yyyy-MM-dd" becomes the locale's short date; else nothing.
std::optional<QString> toSlashDate(const QString& text);
// "Total" and "Average" unchanged; "M-d-yy" becomes the locale's short date; else nothing.
std::optional<QString> toWorkoutSlashDate(const QString& text);
// The locale's short date without time; "" for an invalid date.
QString shortDate(const QDate& date);

// Decimal with the locale's grouping and no fraction digits (12,345); nothing when not finite.
QString numberWithCommas(qint64 value);
std::optional<QString> numberWithCommas(double value);

// A pedometer's number as plain digits.
QString pedometerNumber(qint64 number);
// The reverse: 0 (and no number) means no pedometer.
std::optional<qint32> pedometerNumberFromText(const QString& text);

// Plain digits for 0 or more, "" for a negative number (a Total row's or a missing pedometer),
// "0" for none.
QString idNoCommas(std::optional<qint64> value);

// Minutes and two-digit seconds below an hour (59:59), else hours, minutes and seconds
// (1:00:00, 25:00:00); fractions of a second are dropped. A value that is not finite gives "0:00".
QString secondsToTime(double seconds);
// "0:00" for none.
QString secondsToTime(std::optional<double> seconds);

// value × 100 in the locale's percent form with at most one fraction digit, halves away from
// zero (0.123 → 12.3%, 0.25 → 25%); none gives "0 %".
QString percentage(std::optional<double> value);

// First letter F/G → 1 (female), B/M → 0 (male), anything else or "" → 2 (not given).
int genderCode(const QString& text);
// 0 "Male", 1 "Female", 2 "NA", any other code "".
QString genderText(qint64 code);

}
