#pragma once

#include <QDateTime>

class QWidget;

// The shell as the Reports tab sees it: date changes go through the application, which tells
// the reports and every date listener, and the window that carries the tab's sheets.
class ReportsHost {
public:
    virtual ~ReportsHost() = default;
    virtual QWidget* window() const = 0;
    virtual void startDateChanged(const QDateTime& date) = 0;
    virtual void endDateChanged(const QDateTime& date) = 0;
    virtual void openDatesPickerPopover(QWidget* sender) = 0;
};
