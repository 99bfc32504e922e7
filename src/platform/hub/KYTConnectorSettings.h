/*
 * Keeps one process-wide switch in memory, on until a caller turns it off.
 */
#pragma once

// The connector's stored settings.
class KYTConnectorSettings {
public:
    static KYTConnectorSettings& sharedSettings();

    void setUsbAutoConnectionSetupEnabled(bool enabled, bool saveState);
    bool usbAutoConnectionSetupEnabled() const { return m_usbAutoSetup; }

private:
    bool m_usbAutoSetup = true;
};
