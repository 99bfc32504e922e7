/*
 * Checks how the link between the hub manager and the shell tracks one settings sheet and supplies
 * the firmware updater. A sheet can end from either side, by the link or by the user, and in both
 * cases the link has to forget it and the callback has to run. The updater test works on
 * process-wide managers, so it resets them before and after.
 */
#include "GatewayHubLink.h"
#include "GatewayManager.h"
#include "KYTHardwareConnector.h"
#include "QuenzoHubUpdater.h"
#include "TestEnvironment.h"

#include <QtTest>

// The hub manager changes and closes its settings-update sheet through the shell.
class GatewayHubLinkTest : public QObject {
    Q_OBJECT
private slots:
    void settingsSheetIsTracked();
    void userClosingTheSheetDetachesIt();
    void startUpInstallsTheHubFirmwareUpdater();
};

void GatewayHubLinkTest::settingsSheetIsTracked()
{
    TestEnvironment env;
    GatewayHubLink link;
    QVERIFY(!link.isSettingsSheetAttached());
    int endedWith = 0;
    Alert alert;
    alert.informativeText = "Updating";
    link.beginSettingsSheet(alert, [&](int response) { endedWith = response; });
    QVERIFY(link.isSettingsSheetAttached());
    link.setSettingsSheetInformativeText("Settings updated");
    QCOMPARE(env.alerts.openSheetInformativeText(), QString("Settings updated"));
    link.endSettingsSheet();
    // Ending the sheet from code reports the first button to the callback, just as a click on that
    // button would.
    QCOMPARE(endedWith, int(AlertFirstButton));
    QVERIFY(!link.isSettingsSheetAttached());
    QVERIFY(!env.alerts.hasOpenSheet());
}

void GatewayHubLinkTest::userClosingTheSheetDetachesIt()
{
    TestEnvironment env;
    GatewayHubLink link;
    bool ended = false;
    link.beginSettingsSheet({}, [&](int) { ended = true; });
    env.alerts.answerSheet(AlertFirstButton);
    QVERIFY(ended);
    QVERIFY(!link.isSettingsSheetAttached());
    // Both late calls have to be harmless, since the manager may still report progress after the
    // user has closed the sheet.
    link.endSettingsSheet(); // nothing left to end
    link.setSettingsSheetInformativeText("late");
}

void GatewayHubLinkTest::startUpInstallsTheHubFirmwareUpdater()
{
    TestEnvironment env;
    // Shared managers left over from an earlier test could already hold an updater, so both start
    // anew.
    GatewayManager::resetShared();
    KYTHardwareConnector::resetShared();
    {
        GatewayHubLink link;
        link.sharedManager();
        QVERIFY(dynamic_cast<QuenzoHubUpdater*>(&GatewayManager::sharedManager().firmwareUpdater()));
    }
    // The link's updater goes with it; the manager falls back to its stand-in.
    QVERIFY(!dynamic_cast<QuenzoHubUpdater*>(&GatewayManager::sharedManager().firmwareUpdater()));
    GatewayManager::resetShared();
    KYTHardwareConnector::resetShared();
}

QTEST_MAIN(GatewayHubLinkTest)
#include "tst_gatewayhublink.moc"
