/*
 * Finds the first day of a range by calendar arithmetic on plain dates and turns it into a local
 * date-time only at the end, through midnight. An invalid day stays invalid through the arithmetic
 * and comes out as nothing.
 */
#include "DateHelper.h"

#include "Scheduler.h"

QDate DateHelper::today()
{
    return Scheduler::shared().now().date();
}

std::optional<QDateTime> DateHelper::midnight(const QDate& day)
{
    if (!day.isValid())
        return std::nullopt;
    // startOfDay, not 00:00: a day whose midnight the clocks skip still starts somewhere.
    return day.startOfDay();
}

std::optional<QDateTime> DateHelper::yesterday() { return yesterday(today()); }
std::optional<QDateTime> DateHelper::currentWeek() { return currentWeek(today(), QLocale()); }
std::optional<QDateTime> DateHelper::weekAgoToday() { return weekAgoToday(today()); }
std::optional<QDateTime> DateHelper::lastMonth() { return lastMonth(today()); }

std::optional<QDateTime> DateHelper::yesterday(const QDate& today)
{
    return midnight(today.addDays(-1));
}

std::optional<QDateTime> DateHelper::currentWeek(const QDate& today, const QLocale& locale)
{
    if (!today.isValid())
        return std::nullopt;
    const int first = int(locale.firstDayOfWeek());
    // Qt numbers Monday 1 to Sunday 7; adding 7 keeps the remainder from going negative. On a
    // Wednesday with weeks that start on Sunday, (3 - 7 + 7) % 7 = 3 days back is Sunday.
    const int back = (today.dayOfWeek() - first + 7) % 7;
    return midnight(today.addDays(-back));
}

std::optional<QDateTime> DateHelper::lastWeek(const QDate& today, const QLocale& locale)
{
    const auto start = currentWeek(today, locale);
    if (!start)
        return std::nullopt;
    // Counts back from the date, not by hours, so a clock change during the week does not move the
    // start.
    return midnight(start->date().addDays(-7));
}

std::optional<QDateTime> DateHelper::weekAgoToday(const QDate& today)
{
    return midnight(today.addDays(-7));
}

std::optional<QDateTime> DateHelper::lastMonth(const QDate& today)
{
    if (!today.isValid())
        return std::nullopt;
    return midnight(QDate(today.year(), today.month(), 1).addMonths(-1));
}

QDate DateHelper::monthsBack(const QDate& day, qint64 months)
{
    if (!day.isValid())
        return {};
    // From the first of the month, because Qt's month arithmetic would clamp 31 March to 28
    // February where the calendar rolls the missing days over.
    const QDate first = QDate(day.year(), day.month(), 1).addMonths(-int(months));
    return first.isValid() ? first.addDays(day.day() - 1) : QDate();
}

QDate DateHelper::yearsBack(const QDate& day, qint64 years)
{
    if (!day.isValid())
        return {};
    const QDate first(day.year() - int(years), day.month(), 1);
    // 29 February 2024 less one year is 1 February 2023 plus 28 days, which is 1 March 2023.
    return first.isValid() ? first.addDays(day.day() - 1) : QDate();
}
