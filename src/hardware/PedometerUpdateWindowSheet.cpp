/*
 * Forwards the set-up screen's calls to one update window that is kept between showings; the
 * setters and the show go through made(), while the reset, the visibility query and the close look
 * first at whether a window exists.
 */
#include "PedometerUpdateWindowSheet.h"

PedometerUpdateSheetFactory PedometerUpdateWindowSheet::factory()
{
    return [] { return std::make_unique<PedometerUpdateWindowSheet>(); };
}

PedometerUpdateWindow& PedometerUpdateWindowSheet::made()
{
    if (!m_window)
        m_window = PedometerUpdateWindow::create();
    return *m_window;
}

bool PedometerUpdateWindowSheet::hasCurrentFirmware() const
{
    return PedometerFirmwareBundle::currentFirmware() != nullptr;
}

void PedometerUpdateWindowSheet::startUP()
{
    // A window that made() creates here comes already reset, so only a kept one needs startUP().
    // Call this before the setters, since the reset clears the distress mode.
    if (m_window)
        m_window->startUP();
    else
        made();
}

void PedometerUpdateWindowSheet::useCurrentFirmware()
{
    made().setBundle(PedometerFirmwareBundle::currentFirmware());
}

void PedometerUpdateWindowSheet::setConnection(const KYTPedometerConnectionPtr& connection)
{
    made().setConnection(connection);
}

void PedometerUpdateWindowSheet::setDistressMode(bool on)
{
    made().setDistressMode(on);
}

void PedometerUpdateWindowSheet::setDistressConnection(const KYTSensorConnectionPtr& connection)
{
    made().setDistressConnection(connection);
}

void PedometerUpdateWindowSheet::setOnCloseWindow(OnClose onClose)
{
    made().setOnCloseWindow(std::move(onClose));
}

void PedometerUpdateWindowSheet::showAsSheet()
{
    made().showSheet();
}

bool PedometerUpdateWindowSheet::isVisible() const
{
    return m_window && m_window->isVisible();
}

void PedometerUpdateWindowSheet::closeWindow()
{
    if (m_window)
        m_window->close();
}
