#pragma once

#include "HubFirmwareUpdater.h"

#include <QSet>
#include <QString>

#include <memory>

class KYTFirmwareBundle;
class QuenzoHubUpdaterWindowController;

// The hub manager's side of the hub firmware update: it picks the firmware archive, opens one
// updater sheet at a time for a hub that needs new firmware, and closes it when that hub
// leaves. Installed on the hub manager at start-up.
class QuenzoHubUpdater final : public HubFirmwareUpdater {
public:
    // The oldest hub firmware the program works with.
    static const QString kMinimumVersion;
    // Seconds between a hub's departure and the close of its sheet.
    static constexpr double kFinishedCloseDelay = 10.0;
    static constexpr double kCloseDelay = 0.25;

    QuenzoHubUpdater();
    ~QuenzoHubUpdater() override;

    // The archive in the firmware resources folder; nothing when it is missing, unreadable,
    // or its name gives no version or one older than the minimum (the hub would come back
    // still too old and be offered the update again).
    static std::shared_ptr<KYTFirmwareBundle> minimumVersionZoppFirmwareBundle();
    // The same test for any archive path.
    static std::shared_ptr<KYTFirmwareBundle> usableBundle(const QString& path);

    // HubFirmwareUpdater
    void alertForUpgradeNeededZopp(const ZoppPtr& zopp) override;
    void closeFirmwareUpdateWindowForZopp(const ZoppPtr& zopp) override;

    std::shared_ptr<QuenzoHubUpdaterWindowController> updaterWVC() const { return m_updaterWVC; }
    void setUpdaterWVC(const std::shared_ptr<QuenzoHubUpdaterWindowController>& updater)
    {
        m_updaterWVC = updater;
    }

private:
    void closeLater(const std::shared_ptr<QuenzoHubUpdaterWindowController>& updater, double delay);

    std::shared_ptr<QuenzoHubUpdaterWindowController> m_updaterWVC;
    // Hubs (by MAC address) already told that the update is not available in this run.
    QSet<QString> m_toldUnavailable;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
