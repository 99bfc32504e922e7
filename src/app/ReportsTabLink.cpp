#include "ReportsTabLink.h"

#include "AppDelegate.h"

ReportsTabLink::ReportsTabLink() : m_controller(std::make_unique<ReportsController>(&m_host)) {}

ReportsTabLink::~ReportsTabLink() = default;

QWidget* ReportsTabLink::Host::window() const
{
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
