#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <optional>

// Start dates of the report date range, each at local midnight. The forms that take a today and
// a locale do the work; the others use the program's clock and the user's locale.
class DateHelper {
public:
    static std::optional<QDateTime> yesterday();
    static std::optional<QDateTime> currentWeek();
    static std::optional<QDateTime> weekAgoToday();
    static std::optional<QDateTime> lastMonth();

    static std::optional<QDateTime> yesterday(const QDate& today);
    // The locale's first day of the week, on or before today.
    static std::optional<QDateTime> currentWeek(const QDate& today, const QLocale& locale);
    // The first day of the week before the current one.
    static std::optional<QDateTime> lastWeek(const QDate& today, const QLocale& locale);
    static std::optional<QDateTime> weekAgoToday(const QDate& today);
    // The first day of the month before today's.
    static std::optional<QDateTime> lastMonth(const QDate& today);

    // The day moved back by whole months or years; a day the target month lacks rolls over into
    // the next month (31 March less one month is 3 March, 2 March in a leap year).
    static QDate monthsBack(const QDate& day, qint64 months);
    static QDate yearsBack(const QDate& day, qint64 years);

    // The day's local midnight; nothing for an invalid day.
    static std::optional<QDateTime> midnight(const QDate& day);
    static QDate today();
};
