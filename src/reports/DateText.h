#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// Dates as a user reads and types them: the locale's short date format, with the year in two or
// four digits whatever width the format gives it. The forms that take the current year do the
// work; the others use the program's clock.
namespace DateText {

enum class Part { Day, Month, Year };

// The whole text as one date of the short format, read field by field (1 or 2 digits for the day
// and the month, 2 or 4 for the year); nothing for a text that is no such date: empty, a part
// missing or left over, other separators, a day the month lacks.
std::optional<QDate> parse(const QString& text, const QLocale& locale);
std::optional<QDate> parse(const QString& text, const QLocale& locale, int currentYear);

// The date in the short format; a year that its two digits would read back as another one is
// written in full, so that what is shown always reads back as the same date.
QString format(const QDate& date, const QLocale& locale);
QString format(const QDate& date, const QLocale& locale, int currentYear);

// The numeric parts of the short format in their order (month, day, year for "M/d/yy"); empty
// when the format names the month or the weekday.
QList<Part> numericParts(const QLocale& locale);

// A two-digit year in the hundred years that start 80 years before the current year, as date
// formatters usually read them (in 2026: 46 is 1946, 45 is 2045).
int expandTwoDigitYear(int twoDigits, int currentYear);
int expandTwoDigitYear(int twoDigits);

} // namespace DateText
