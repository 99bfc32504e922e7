/*
 * Forwards the shell's calls down to an owned reports controller, and carries the controller's own
 * requests up through a nested host. The two directions use the same method names for date
 * changes: the outer ones go to the controller, the host's go to the delegate. The controller
 * exists from construction, but its upward requests have no effect until a delegate is set.
 */
#pragma once

#include "ReportsController.h"
#include "ReportsHost.h"
#include "ReportsLink.h"

#include <memory>

class AppDelegate;

// The "Reports" tab as the shell drives it. The tab's own date changes go up through the
// application delegate, which hands them back down to the controller and to the date fields.
class ReportsTabLink final : public ReportsLink {
public:
    ReportsTabLink();
    ~ReportsTabLink() override;

    void setAppDelegate(AppDelegate* appDelegate) { m_host.appDelegate = appDelegate; }
    ReportsController& controller() { return *m_controller; }

    void startDateChanged(const QDateTime& date) override { m_controller->startDateChanged(date); }
    void endDateChanged(const QDateTime& date) override { m_controller->endDateChanged(date); }
    void updateReportsWithViewReported(bool reported) override { m_controller->updateReportsWithViewReported(reported); }
    void openDatesView(QWidget* sender) override { m_controller->openDatesView(sender); }
    void postNotification(const QString& name, const QVariantMap& userInfo) override
    {
        m_controller->postNotification(name, userInfo);
    }
    void printAction() override { m_controller->printAction(); }
    QWidget* view() override { return m_controller->view(); }
    int getSelectedReportsPage() const override { return m_controller->getSelectedReportsPage(); }
    void hideAdvancedWorkoutReportCheckboxes(bool hide) override
    {
        m_controller->hideAdvancedWorkoutReportCheckboxes(hide);
    }

private:
    // The controller knows only this interface, not the delegate.
    struct Host final : ReportsHost {
        QWidget* window() const override;
        void startDateChanged(const QDateTime& date) override;
        void endDateChanged(const QDateTime& date) override;
        void openDatesPickerPopover(QWidget* sender) override;
        AppDelegate* appDelegate = nullptr;
    };

    // Declared before the controller, which is given its address: it is built first and destroyed
    // last.
    Host m_host;
    std::unique_ptr<ReportsController> m_controller;
};
