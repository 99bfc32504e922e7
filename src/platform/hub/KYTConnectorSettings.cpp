#include "KYTConnectorSettings.h"
#include <QtGlobal>

KYTConnectorSettings& KYTConnectorSettings::sharedSettings()
{
    static KYTConnectorSettings settings;
    return settings;
}

void KYTConnectorSettings::setUsbAutoConnectionSetupEnabled(bool enabled, bool saveState)
{
    // Nothing of ours persists the setting, so saveState only matters to a real framework.
    Q_UNUSED(saveState);
    m_usbAutoSetup = enabled;
}
