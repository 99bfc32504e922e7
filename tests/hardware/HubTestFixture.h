/*
 * A test builds one HubTestFixture, which installs its recorders as the shared services, replaces
 * the shared manager and connector, and binds a simulator to the new connector. Tests attach hubs
 * through the simulator, move the virtual clock with advance() so that pending work runs, and read
 * the outcome from the recorders or the simulator's journal. The shared objects point into the
 * fixture, so only one fixture may be alive at a time.
 */
#pragma once

// What the hub tests share: a virtual clock, the simulated hub as the framework's backend, a
// fresh hub manager, recorded notifications and sleep requests, and stand-ins for the
// application delegate and the hub firmware updater that remember what they were asked.

#include "DesktopNotifications.h"
#include "GatewayHost.h"
#include "GatewayManager.h"
#include "HubFirmwareUpdater.h"
#include "HubSimulator.h"
#include "IdleSleepInhibitor.h"
#include "KYTHardwareConnector.h"
#include "TestEnvironment.h"
#include "Zopp.h"

#include <QStringList>

#include <memory>

class RecordingGatewayHost final : public GatewayHost {
public:
    bool settingsMode() const override { return inSettingsMode; }
    void hubIsActive() override { ++hubIsActiveCalls; }
    void beginSettingsSheet(const Alert& alert, std::function<void(int)> ended) override
    {
        sheets << alert;
        sheetOpen = true;
        // Kept until finish() runs, so the test decides when and with which answer the sheet ends.
        m_ended = std::move(ended);
    }
    void setSettingsSheetInformativeText(const QString& text) override { informativeTexts << text; }
    // Both flags must hold, so a test can model a sheet that is open but covered by clearing
    // sheetIsFrontmost alone.
    bool isSettingsSheetAttached() const override { return sheetOpen && sheetIsFrontmost; }
    void endSettingsSheet() override
    {
        // Counted even when no sheet is open, in which case finish() does nothing.
        ++endedByProgram;
        finish(0);
    }
    // The user presses the sheet's button.
    void dismiss() { finish(1000); }

    bool inSettingsMode = false;
    bool sheetIsFrontmost = true;
    int hubIsActiveCalls = 0;
    QList<Alert> sheets;
    QStringList informativeTexts;
    bool sheetOpen = false;
    int endedByProgram = 0;

private:
    void finish(int answer)
    {
        if (!sheetOpen)
            return;
        sheetOpen = false;
        // The handler is moved out and sheetOpen is already false before the call, so a handler
        // that opens another sheet does not have its new state overwritten.
        auto ended = std::move(m_ended);
        if (ended)
            ended(answer);
    }
    std::function<void(int)> m_ended;
};

class RecordingFirmwareUpdater final : public HubFirmwareUpdater {
public:
    void alertForUpgradeNeededZopp(const ZoppPtr& zopp) override { opened << zopp; }
    void closeFirmwareUpdateWindowForZopp(const ZoppPtr& zopp) override { closed << zopp; }
    QList<ZoppPtr> opened;
    QList<ZoppPtr> closed;
};

struct HubTestFixture {
    HubTestFixture()
    {
        IdleSleepInhibitor::setShared(&inhibitor);
        DesktopNotifications::setShared(&notes);
        GatewayManager::resetShared();
        KYTHardwareConnector::resetShared();
        // Must follow the connector's reset; built earlier, the simulator would drive the
        // discarded connector.
        simulator = std::make_unique<HubSimulator>(KYTHardwareConnector::sharedConnector());
        manager().setHost(&host);
        manager().setFirmwareUpdater(&updater);
    }
    ~HubTestFixture()
    {
        // The manager goes first, while the host, updater and simulator it worked with still
        // exist, and the simulator goes before the connector it was built on.
        GatewayManager::resetShared();
        simulator.reset();
        KYTHardwareConnector::resetShared();
        DesktopNotifications::setShared(nullptr);
        IdleSleepInhibitor::setShared(nullptr);
    }
    HubTestFixture(const HubTestFixture&) = delete;
    HubTestFixture& operator=(const HubTestFixture&) = delete;

    GatewayManager& manager() { return GatewayManager::sharedManager(); }
    HubSimulator& sim() { return *simulator; }
    void advance(double s) { env.scheduler.advanceSeconds(s); }

    // A hub attached now and run through its set-up.
    ZoppPtr pairedHub(HubSimulator::HubSetup setup = {})
    {
        auto zopp = sim().addHub(setup);
        sim().attach(zopp);
        // The hub is returned without a check that it was paired; a test that depends on pairing
        // looks at pairedZopps() itself.
        advance(1.0);
        return zopp;
    }

    QStringList journalWith(const QString& part) const
    {
        return simulator->journal().filter(part);
    }

    // Declared first and so destroyed last: the clock outlives the other members.
    TestEnvironment env;
    RecordingIdleSleepInhibitor inhibitor;
    RecordedDesktopNotifications notes;
    RecordingGatewayHost host;
    RecordingFirmwareUpdater updater;
    std::unique_ptr<HubSimulator> simulator;
};
