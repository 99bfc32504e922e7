#pragma once

#include "Scheduler.h"

#include <QDateTime>

#include <optional>

class QWidget;

// The stored report date range. Until the date-range dialog is linked in, the range is the
// last week up to the end of today.
class DateRangeLink {
public:
    virtual ~DateRangeLink() = default;
    virtual QDateTime restoreDateRangeFromPreferences()
    {
        return QDateTime(Scheduler::shared().now().date().addDays(-7), QTime(0, 0));
    }
    // The menu's date-range dialog over the parent window: the chosen start date, or nothing.
    virtual std::optional<QDateTime> showModal(QWidget* parentWindow)
    {
        (void)parentWindow;
        return std::nullopt;
    }
    virtual QDateTime endOfToday()
    {
        return QDateTime(Scheduler::shared().now().date(), QTime(23, 59, 59));
    }
};
