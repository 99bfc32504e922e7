#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

class QWidget;

// What the shell asks of the reports controller and of the report-date broadcast. Until the
// reports are linked in, nothing happens.
class ReportsLink {
public:
    virtual ~ReportsLink() = default;
    virtual void startDateChanged(const QDateTime& date) { (void)date; }
    virtual void endDateChanged(const QDateTime& date) { (void)date; }
    virtual void updateReportsWithViewReported(bool reported) { (void)reported; }
    // The date pickers' popover, shown next to the control that asked for it.
    virtual void openDatesView(QWidget* sender) { (void)sender; }
    // Delivers a broadcast such as "NOTIFICATION_DATECHANGE" to the reports' listeners.
    virtual void postNotification(const QString& name, const QVariantMap& userInfo)
    {
        (void)name;
        (void)userInfo;
    }
    // Prints the report page that is showing; nothing when no page is.
    virtual void printAction() {}
    // The "Reports" tab's page; nothing until the reports are linked in.
    virtual QWidget* view() { return nullptr; }
    // 1 Workouts, 2 Quick Summary, 3 Weekly, 4 Monthly, 5 Class Roster, 6 Physical Activity;
    // 0 when none of them shows.
    virtual int getSelectedReportsPage() const { return 0; }
    // The advanced-reporting preference: hides or shows the nine MVPA band columns.
    virtual void hideAdvancedWorkoutReportCheckboxes(bool hide) { (void)hide; }
};
