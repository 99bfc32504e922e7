#pragma once

#include "GatewayHost.h"
#include "HubLink.h"
#include "QuenzoHubUpdater.h"

class AppDelegate;

// The hub manager as start-up and the tab switch drive it, and the delegate as the hub manager
// sees its host.
class GatewayHubLink final : public HubLink, public GatewayHost {
public:
    ~GatewayHubLink() override;
    void setAppDelegate(AppDelegate* appDelegate) { m_appDelegate = appDelegate; }

    // HubLink
    void sharedManager() override;
    void addPairedZoppObserver(std::function<void(int hubCount)> callback) override;
    void ResetRadioNormal() override;
    void ResetRadioUpdate() override;

    // GatewayHost
    bool settingsMode() const override;
    void hubIsActive() override;
    void beginSettingsSheet(const Alert& alert, std::function<void(int)> ended) override;
    void setSettingsSheetInformativeText(const QString& text) override;
    bool isSettingsSheetAttached() const override;
    void endSettingsSheet() override;

private:
    AlertPresenter::SheetId m_settingsSheet = 0;
    AppDelegate* m_appDelegate = nullptr;
    QuenzoHubUpdater m_firmwareUpdater;
    bool m_started = false;
};
