#pragma once

#include "AlertPresenter.h"

#include <functional>

// What the hub manager needs of the application delegate and the upload tab: the settings
// mode, the news that a paired hub became active, and the main window's sheet for the hub
// settings-update alert. The plain class is the stand-in used until the shell assigns its
// own: never in settings mode, nothing to activate, and the alert as an ordinary sheet that
// the user closes.
class GatewayHost {
public:
    virtual ~GatewayHost() = default;

    // True while the "Pedometer Setup" tab is selected.
    virtual bool settingsMode() const { return false; }
    // A paired hub was attached.
    virtual void hubIsActive() {}

    // Shows the alert as a sheet on the main window; `ended` runs however the sheet ends.
    virtual void beginSettingsSheet(const Alert& alert, std::function<void(int)> ended)
    {
        AlertPresenter::shared().beginSheet(alert, std::move(ended));
    }
    virtual void setSettingsSheetInformativeText(const QString& text) { (void)text; }
    // Whether the settings alert is the sheet attached to the main window right now.
    virtual bool isSettingsSheetAttached() const { return false; }
    virtual void endSettingsSheet() {}
};
