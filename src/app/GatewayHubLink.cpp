#include "GatewayHubLink.h"

#include "AppDelegate.h"
#include "GatewayManager.h"

GatewayHubLink::~GatewayHubLink()
{
    if (m_started) {
        GatewayManager::sharedManager().removePairedZoppObserver(this);
        GatewayManager::sharedManager().setHost(nullptr);
    }
}

void GatewayHubLink::sharedManager()
{
    GatewayManager& manager = GatewayManager::sharedManager();
    manager.setHost(this);
    m_started = true;
}

void GatewayHubLink::addPairedZoppObserver(std::function<void(int)> callback)
{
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
