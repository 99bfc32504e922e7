/*
 * Joins the reports controller to the application delegate. The controller talks to a small host
 * object, which passes date changes, the date popover and the window request on to the delegate,
 * and does nothing or returns null while no delegate is set. The constructor also supplies page
 * 6's printer and ties the Print menu to the refilling signal.
 */
#include "ReportsTabLink.h"

#include "AppDelegate.h"
#include "PhysicalActivityReportPrinter.h"

ReportsTabLink::ReportsTabLink() : m_controller(std::make_unique<ReportsController>(&m_host))
{
    // Page 6 prints the selected students afresh, one page each, over the report's days.
    ReportsController* controller = m_controller.get();
    // The students and dates are read when printing starts, not now, so later selections count.
    controller->setPhysicalActivityPrinter([this, controller] {
        PhysicalActivityReportPrinter::createPhysicalActivityPDF(controller->allCurrentlySelectedRosters(),
                                                                 controller->getStartDate().date(),
                                                                 controller->getEndDate().date(), m_host.window());
    });
    // Print waits while the page that shows reads its rows.
    QObject::connect(controller, &ReportsController::refillingChanged, controller, [this](bool refilling) {
        // Looked up at each signal, since the delegate may be set after construction.
        AppDelegate* delegate = m_host.appDelegate;
        // On another tab the Print menu is left alone, so a refill in the background does not
        // change it.
        if (delegate && delegate->tabIndex() == AppDelegate::ReportsTab)
            delegate->enablePrintMenu(!refilling);
    });
}

ReportsTabLink::~ReportsTabLink() = default;

QWidget* ReportsTabLink::Host::window() const
{
    // A null window is the answer before the delegate is set, so callers must accept it.
    return appDelegate ? appDelegate->window() : nullptr;
}

void ReportsTabLink::Host::startDateChanged(const QDateTime& date)
{
    if (appDelegate)
        appDelegate->startDateChanged(date);
}

void ReportsTabLink::Host::endDateChanged(const QDateTime& date)
{
    if (appDelegate)
        appDelegate->endDateChanged(date);
}

void ReportsTabLink::Host::openDatesPickerPopover(QWidget* sender)
{
    if (appDelegate)
        appDelegate->openDatesPickerPopover(sender);
}
