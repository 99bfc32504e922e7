/*
 * Joins the shell and GatewayManager in both directions: calls such as ResetRadioNormal go to the
 * shared manager, while the manager's host calls come back to the delegate or to alert sheets.
 * sharedManager() registers this object as the host, and the destructor withdraws it.
 */
#include "GatewayHubLink.h"

#include "AppDelegate.h"
#include "GatewayManager.h"

GatewayHubLink::~GatewayHubLink()
{
    // Only sharedManager() sets m_started, so the host and the updater are withdrawn just when
    // this object installed them.
    if (m_started) {
        GatewayManager::sharedManager().removePairedZoppObserver(this);
        GatewayManager::sharedManager().setHost(nullptr);
        GatewayManager::sharedManager().setFirmwareUpdater(nullptr);
    }
}

void GatewayHubLink::sharedManager()
{
    GatewayManager& manager = GatewayManager::sharedManager();
    manager.setHost(this);
    manager.setFirmwareUpdater(&m_firmwareUpdater);
    m_started = true;
}

void GatewayHubLink::addPairedZoppObserver(std::function<void(int)> callback)
{
    // `this` is the key by which the destructor removes the observer.
    GatewayManager::sharedManager().addPairedZoppObserver(this, [callback](qint64 count) {
        if (callback)
            callback(int(count));
    });
}

void GatewayHubLink::ResetRadioNormal()
{
    GatewayManager::sharedManager().ResetRadioNormal();
}

void GatewayHubLink::ResetRadioUpdate()
{
    GatewayManager::sharedManager().ResetRadioUpdate();
}

void GatewayHubLink::hubIsActive()
{
    if (m_appDelegate)
        m_appDelegate->parts().upload->hubIsActive();
}

bool GatewayHubLink::settingsMode() const
{
    return m_appDelegate && m_appDelegate->settingsMode() == 1;
}

void GatewayHubLink::beginSettingsSheet(const Alert& alert, std::function<void(int)> ended)
{
    m_settingsSheet = AlertPresenter::shared().beginTrackedSheet(
        alert, [this, ended = std::move(ended)](int response) {
            // Zero means no sheet. It is set before `ended` runs, so the id of a new sheet begun
            // from that callback is kept.
            m_settingsSheet = 0;
            if (ended)
                ended(response);
        });
}

void GatewayHubLink::setSettingsSheetInformativeText(const QString& text)
{
    AlertPresenter::shared().setSheetInformativeText(m_settingsSheet, text);
}

bool GatewayHubLink::isSettingsSheetAttached() const
{
    return m_settingsSheet != 0 && AlertPresenter::shared().isSheetOpen(m_settingsSheet);
}

void GatewayHubLink::endSettingsSheet()
{
    if (m_settingsSheet != 0)
        AlertPresenter::shared().endSheet(m_settingsSheet, AlertFirstButton);
}
