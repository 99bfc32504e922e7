/*
 * Runs GatewayManager against simulated hubs in simulated time and judges it by the traces it
 * leaves: the journal of hub calls, console and system log lines, alert sheets, delivered
 * notifications and hubs passed to the updater. A test fills in a hub set-up, hands it to the
 * simulator, attaches or pairs the hub, advances the clock and then compares those traces. Set-up
 * values, host settings and restart delays have to be in place before the hub is added or paired,
 * and timed effects show up only after the clock has been advanced. The fixture is rebuilt around
 * each test, so counts and first entries start from a known state.
 */
#include "HubTestFixture.h"

#include "KYTSensorFilter.h"
#include "KytConstants.h"
#include "Strings.h"

#include <QtTest>

class TestGateway : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row. Checks such as
    // "exactly one entry" or "first journal line" rely on that, because nothing carries over from
    // an earlier row.
    void init() { m_f = std::make_unique<HubTestFixture>(); }
    // Runs even when a failed QCOMPARE has left the test early, so the old fixture is gone before
    // the next one is built.
    void cleanup() { m_f.reset(); }

    void creationStartsTheHubSide();
    // QtTest ties a slot named X_data to X by name alone and runs X once per row. Renaming one
    // without the other leaves QFETCH with no data to read.
    void acceptance_data();
    void acceptance();
    void reportsWithoutVersionOpenTheUpdaterEveryThird_data();
    void reportsWithoutVersionOpenTheUpdaterEveryThird();
    void distressOpensTheUpdater();
    void departureOfUnversionedHubRemovesNothing();
    void networkHubsAreAskedForControl_data();
    void networkHubsAreAskedForControl();
    void pairingThroughTheSetUp_data();
    void pairingThroughTheSetUp();
    void oldFirmwareSkipsTheRadioSetUp();
    void radioFailuresRepeatTheSetUp();
    void controlStartWithoutDelegateEndsTheSession();
    void hubNotInControlStopsItsSetUp();
    void wrongChannelsAreRewrittenAndSent();
    void bleRadioIsSwitchedToAnt();
    void settingsAlertBlocksASecondHub();
    void settingsAlertClosesWhenItsHubRestarts_data();
    void settingsAlertClosesWhenItsHubRestarts();
    void settingsAlertClearedWhenDismissed();
    void settingsAlertClearedAfterSixtySeconds();
    void hubWithTooFewRadiosIsRefused();
    void lossOfAPairedHubNotifiesTwice();
    void uncontrolledPairedHubDoesNotCount();
    void observerRecordsFollowTheirRules();
    void observerMayRemoveItselfWhileCalled();
    void notificationsCarryTheHubNameAsText();
    void oldNotificationsAreRemoved();
    void radioResetsUseTheFirstPairedHub();

private:
    // Builds a set-up whose MAC address ends in the last digit of the id: "hub2" gives
    // 00:1a:2b:3c:4d:02. Ids used together must end in different digits, since "hub1" and "hub11"
    // would share an address, and an id that ends in a letter gets 00.
    HubSimulator::HubSetup usbHub(const QString& id = QStringLiteral("hub1")) const
    {
        HubSimulator::HubSetup setup;
        setup.id = id;
        setup.macAddress = QStringLiteral("00:1a:2b:3c:4d:%1").arg(id.right(1).toInt(), 2, 10, QLatin1Char('0'));
        setup.adhocSSID = QStringLiteral("SSID-%1").arg(id);
        return setup;
    }
    std::unique_ptr<HubTestFixture> m_f;
};

void TestGateway::creationStartsTheHubSide()
{
    auto& manager = m_f->manager();
    QCOMPARE(m_f->inhibitor.reasons, QStringList{QStringLiteral("Collecting Pedometer Data")});
    QVERIFY(manager.idleSleepInhibited());
    auto& connector = manager.gatewayConection();
    QVERIFY(connector.isMonitoring());
    // List equality also checks the order of the filters, not just which ones are present.
    QCOMPARE(connector.sensorFilterWhiteList(),
             (QList<KYTSensorFilter>{{0x40000004}, {129}, {128}}));
    // Journal lines open with the simulated time in seconds to three decimals. The 0.000 shows
    // that monitoring began during construction, before any clock advance.
    QCOMPARE(m_f->sim().journal().first(), QStringLiteral("0.000 connector startMonitoring 2"));
    QCOMPARE(manager.networkName(), QStringLiteral("<none>"));
    QCOMPARE(manager.hubBackendKind(), QStringLiteral("simulated"));
    QVERIFY(m_f->env.consoleLines.join('\n').contains(QStringLiteral("Hub backend: simulated hub")));
    // Compares addresses: the shared manager has to be the very object the fixture owns.
    QCOMPARE(&GatewayManager::sharedManager(), &manager);
}

// The rows separate the acceptance rules. 5.4.100 passes although it sorts before 5.4.34 as text,
// so version parts must be compared as numbers. 5.4.33 is refused but opens the updater, while
// 1.0.9 is refused without it. The last row combines a foreign vendor with old firmware and
// expects no updater, so a vendor mismatch wins over the firmware check.
void TestGateway::acceptance_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<qint64>("hardwareType");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("updater");
    QTest::newRow("QuenzoSport type 2") << "QuenzoSport" << qint64(2) << "5.4.34" << true << false;
    QTest::newRow("empty vendor") << "" << qint64(2) << "5.4.34" << true << false;
    QTest::newRow("type 5") << "QuenzoSport" << qint64(5) << "5.4.34" << true << false;
    QTest::newRow("other vendor") << "Acme" << qint64(2) << "5.4.34" << false << false;
    QTest::newRow("type 3") << "QuenzoSport" << qint64(3) << "5.4.34" << false << false;
    QTest::newRow("firmware 5.4.33") << "QuenzoSport" << qint64(2) << "5.4.33" << false << true;
    QTest::newRow("firmware 5.4.100") << "QuenzoSport" << qint64(2) << "5.4.100" << true << false;
    QTest::newRow("firmware 1.0.9") << "QuenzoSport" << qint64(2) << "1.0.9" << false << false;
    QTest::newRow("other vendor old firmware") << "Acme" << qint64(2) << "5.4.33" << false << false;
}

void TestGateway::acceptance()
{
    QFETCH(QString, vendor);
    QFETCH(qint64, hardwareType);
    QFETCH(QString, firmware);
    QFETCH(bool, accepted);
    QFETCH(bool, updater);
    auto setup = usbHub();
    // Makes sure the vendor is an empty string and not a null one.
    setup.vendorName = vendor.isEmpty() ? QStringLiteral("") : vendor;
    setup.hardwareType = hardwareType;
    setup.firmwareVersion = firmware;
    setup.acceptsControl = false;
    const auto zopp = m_f->sim().addHub(setup);
    m_f->sim().attach(zopp);
    m_f->advance(0.1);

    auto& manager = m_f->manager();
    QCOMPARE(manager.allZopps().contains(zopp), accepted);
    QCOMPARE(manager.gatewayConection().zoppWhitelist().contains(zopp), accepted);
    QCOMPARE(m_f->journalWith(QStringLiteral("enterBasetationMode")).size(), accepted ? 1 : 0);
    QCOMPARE(m_f->updater.opened.size(), updater ? 1 : 0);
    // contains() on a string list matches a whole line, unlike filter(), which other tests use to
    // find part of a line.
    QCOMPARE(m_f->env.systemLogLines.contains(QStringLiteral("NEEDS UPDATE FW")), updater);
    QVERIFY(m_f->env.systemLogLines.first().startsWith(QStringLiteral("FW: <Zopp")));
}

void TestGateway::reportsWithoutVersionOpenTheUpdaterEveryThird_data()
{
    QTest::addColumn<qint64>("hardwareType");
    QTest::addColumn<int>("opened");
    QTest::newRow("type 0") << qint64(0) << 1;
    QTest::newRow("type 2") << qint64(2) << 0;
}

// Attaches the same hub repeatedly without a version. The attempt number runs 0, 1, 2, and on the
// third report a type 0 hub opens the updater once; a type 2 hub is counted in the same way but
// never opens it.
void TestGateway::reportsWithoutVersionOpenTheUpdaterEveryThird()
{
    QFETCH(qint64, hardwareType);
    QFETCH(int, opened);
    auto setup = usbHub();
    setup.firmwareVersion = QStringLiteral("0.0.0");
    setup.hardwareType = hardwareType;
    const auto zopp = m_f->sim().addHub(setup);
    QStringList attempts;
    for (int i = 0; i < 3; ++i) {
        m_f->sim().attach(zopp);
        m_f->advance(0.1);
        QCOMPARE(m_f->updater.opened.size(), i < 2 ? 0 : opened);
    }
    QCOMPARE(m_f->env.systemLogLines.filter(QStringLiteral("Read Attempt: ")),
             (QStringList{"Read Attempt: 0", "Read Attempt: 1", "Read Attempt: 2"}));
    // A fourth report logs attempt 0 again, which shows that the count starts over after the
    // third. The "no version" line is printed on all four reports, hence the 4 below.
    m_f->sim().attach(zopp);
    m_f->advance(0.1);
    QCOMPARE(m_f->env.systemLogLines.filter(QStringLiteral("Read Attempt: ")).last(),
             QStringLiteral("Read Attempt: 0"));
    QCOMPARE(m_f->env.consoleLines.filter(QStringLiteral("HUB with no version found.")).size(), 4);
    QVERIFY(m_f->manager().allZopps().isEmpty());
}

// The hub is never attached here, so the distress report alone has to open the updater.
void TestGateway::distressOpensTheUpdater()
{
    const auto zopp = m_f->sim().addHub(usbHub());
    m_f->sim().reportState(zopp, KYTZoppStateDistress);
    m_f->advance(0.1);
    QCOMPARE(m_f->updater.opened, (QList<ZoppPtr>{zopp}));
    QVERIFY(m_f->env.systemLogLines.contains(QStringLiteral("DISTRESS")));
}

// A hub without a version leaves while another one is paired. The paired list must stay as it is,
// observers must stay silent and the updater must not be told to close.
void TestGateway::departureOfUnversionedHubRemovesNothing()
{
    const auto paired = m_f->pairedHub(usbHub());
    QCOMPARE(m_f->manager().pairedZopps().size(), 1);
    auto setup = usbHub(QStringLiteral("hub2"));
    setup.firmwareVersion = QStringLiteral("0.0.0");
    const auto unversioned = m_f->sim().addHub(setup);
    int calls = 0;
    // Registered after the first hub was paired, so that pairing does not add to the count.
    m_f->manager().addPairedZoppObserver(this, [&calls](qint64) { ++calls; });
    m_f->sim().detach(unversioned);
    m_f->advance(0.1);
    QCOMPARE(calls, 0);
    QVERIFY(m_f->updater.closed.isEmpty());
    QCOMPARE(m_f->manager().pairedZopps(), (QList<ZoppPtr>{paired}));
}

void TestGateway::networkHubsAreAskedForControl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("asked");
    QTest::newRow("network, available") << "192.168.1.10" << "Available" << true;
    QTest::newRow("network, busy") << "192.168.1.10" << "Busy" << false;
    QTest::newRow("no address") << "" << "Available" << false;
    QTest::newRow("three parts") << "10.0.0" << "Available" << false;
}

void TestGateway::networkHubsAreAskedForControl()
{
    QFETCH(QString, address);
    QFETCH(QString, status);
    QFETCH(bool, asked);
    auto setup = usbHub();
    setup.ipAddress = address;
    setup.connectionStatus = status;
    const auto zopp = m_f->sim().addHub(setup);
    // A hub counts as a network hub only when its address splits into four parts at the dots. An
    // empty address gives one part and "10.0.0" gives three, so both are treated as USB.
    QCOMPARE(GatewayManager::isUSBZopp(zopp), address.split('.').size() != 4);
    m_f->sim().attach(zopp);
    m_f->advance(0.01);
    QCOMPARE(m_f->journalWith(QStringLiteral("openControlSession")).size(), asked ? 1 : 0);
    // The hub is white-listed in all four rows; only the request for control depends on address
    // and status.
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("Adding HUB to Whitelist")).size() == 1);
}

// The host's mode decides which channels are right. With settings mode on, 57/25 is accepted as it
// stands and radio 0 ends in mode 0; without it, 50/25 is the accepted pair and radio 0 ends in
// mode 2. Radio 1 takes mode 4 in both rows.
void TestGateway::pairingThroughTheSetUp_data()
{
    QTest::addColumn<bool>("settingsMode");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("scanMode");
    QTest::newRow("reading, channels 50/25") << false << QList<int>{50, 25} << 2;
    QTest::newRow("settings, channels 57/25") << true << QList<int>{57, 25} << 0;
}

void TestGateway::pairingThroughTheSetUp()
{
    QFETCH(bool, settingsMode);
    QFETCH(QList<int>, channels);
    QFETCH(int, scanMode);
    m_f->host.inSettingsMode = settingsMode;
    auto setup = usbHub();
    setup.channels = channels;
    QList<qint64> counts;
    // Added before pairing so that the first notification, with a count of 1, is caught.
    m_f->manager().addPairedZoppObserver(this, [&counts](qint64 n) { counts << n; });
    const auto zopp = m_f->pairedHub(setup);

    QCOMPARE(m_f->manager().pairedZopps(), (QList<ZoppPtr>{zopp}));
    QCOMPARE(counts, (QList<qint64>{1}));
    QCOMPARE(m_f->host.hubIsActiveCalls, 1);
    QCOMPARE(m_f->notes.delivered().size(), 1);
    QCOMPARE(zopp->radios()[1]->mode(), 4);
    QCOMPARE(zopp->radios()[0]->mode(), scanMode);
    // Filtering by the hub id drops the connector's own startMonitoring line and leaves the five
    // set-up steps. Their order is part of the check: encryption is dealt with before the radios,
    // and radio 1 is configured before radio 0.
    const QStringList steps = m_f->sim().journal().filter(QStringLiteral("hub1"));
    QCOMPARE(steps.size(), 5);
    QVERIFY(steps[0].endsWith(QStringLiteral("enterBasetationMode")));
    QVERIFY(steps[1].endsWith(QStringLiteral("insertIntoZoppWhitelist")));
    QVERIFY(steps[2].endsWith(QStringLiteral("disableEncryption")));
    QVERIFY(steps[3].endsWith(QStringLiteral("radio 1 configureRadioWithMode 4")));
    QVERIFY(steps[4].endsWith(QStringLiteral("radio 0 configureRadioWithMode %1").arg(scanMode)));
    QVERIFY(m_f->env.systemLogLines.contains(settingsMode ? QStringLiteral("RESET INTO ANTPLUSSCAN")
                                                          : QStringLiteral("RESET INTO ANTFSSCAN")));
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("ZOPP(Quenzo HUB) Did disable Encryption")).size() == 1);

    // A second finish for the paired hub changes nothing.
    m_f->manager().finishSetupAndNotifyForZopp(zopp, {});
    QCOMPARE(counts.size(), 1);
    QCOMPARE(m_f->notes.delivered().size(), 1);
}

void TestGateway::oldFirmwareSkipsTheRadioSetUp()
{
    auto setup = usbHub();
    setup.firmwareVersion = QStringLiteral("5.4.24");
    const auto zopp = m_f->sim().addHub(setup);
    m_f->sim().attach(zopp);
    m_f->advance(1.0);
    // Firmware below 5.4.34 is never accepted; the set-up step itself is tried directly.
    QVERIFY(m_f->manager().pairedZopps().isEmpty());
    // Without control the set-up step stops at once, as hubNotInControlStopsItsSetUp shows. With
    // it, firmware 5.4.24 goes straight to the paired state and no radio is configured.
    zopp->setControlled(true);
    m_f->manager().setupRadioOneIntoAntPedometerWithZopp(zopp, {});
    m_f->advance(1.0);
    QVERIFY(m_f->journalWith(QStringLiteral("configureRadioWithMode")).isEmpty());
    QCOMPARE(m_f->manager().pairedZopps(), (QList<ZoppPtr>{zopp}));
}

// With two failures set, the first and second attempts on radio 1 each log an error and the third
// succeeds: two error lines, three calls. The failed encryption step is only logged, once, and
// does not keep the hub from being paired.
void TestGateway::radioFailuresRepeatTheSetUp()
{
    auto setup = usbHub();
    setup.radioFailures = 2;
    setup.encryptionFails = true;
    const auto zopp = m_f->pairedHub(setup);
    QCOMPARE(m_f->env.consoleLines.filter(QStringLiteral("Setup Error: radio 1 did not take mode 4")).size(), 2);
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("issue disable Encryption: encryption could not be disabled")).size() == 1);
    QCOMPARE(m_f->journalWith(QStringLiteral("radio 1 configureRadioWithMode 4")).size(), 3);
    QCOMPARE(m_f->manager().pairedZopps(), (QList<ZoppPtr>{zopp}));
}

void TestGateway::controlStartWithoutDelegateEndsTheSession()
{
    const auto zopp = m_f->sim().addHub(usbHub());
    m_f->sim().attach(zopp);
    m_f->advance(0.01); // white-listed; the control session starts 0.05 s later
    // This has to happen between white-listing and the start of the session. The session then
    // starts on a hub without a delegate and is ended again instead of leading to a pairing.
    zopp->setDelegate(nullptr);
    m_f->advance(1.0);
    QCOMPARE(m_f->journalWith(QStringLiteral("endControlSession")).size(), 1);
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("[-[GatewayManager didStartCommandControlForZopp:withConfig:]]: No ZOPP Is Detected")).size() == 1);
    QVERIFY(m_f->manager().pairedZopps().isEmpty());
}

// The hub is added but never attached, so it is not under control when the set-up step is called
// directly. The step logs this and leaves the radios alone.
void TestGateway::hubNotInControlStopsItsSetUp()
{
    const auto zopp = m_f->sim().addHub(usbHub());
    m_f->manager().setupRadioOneIntoAntPedometerWithZopp(zopp, {});
    m_f->advance(1.0);
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("ZOPP Not in Control Mode!")).size() == 1);
    QVERIFY(m_f->journalWith(QStringLiteral("configureRadioWithMode")).isEmpty());
}

void TestGateway::wrongChannelsAreRewrittenAndSent()
{
    auto setup = usbHub();
    setup.channels = {57, 25};
    // pairedHub returns the hub even when pairing has not completed, as here, where new settings
    // are sent first.
    const auto zopp = m_f->pairedHub(setup);
    QVERIFY(m_f->manager().pairedZopps().isEmpty());
    QCOMPARE(zopp->antChanArr(), (QList<int>{50, 25}));
    QCOMPARE(m_f->host.sheets.size(), 1);
    const Alert alert = m_f->host.sheets.first();
    QCOMPARE(alert.style, AlertStyle::Informational);
    QCOMPARE(alert.messageText, QStringLiteral("Quenzo HUB\u2122 Settings Update."));
    QCOMPARE(alert.informativeText, QStringLiteral("Updating Quenzo HUB\u2122 settings to work with Varnix.  Do not unplug Quenzo HUB\u2122."));
    QCOMPARE(alert.buttons, QStringList{Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))});
    // The manager keeps the address in upper case although the set-up supplied 00:1a:2b:3c:4d:01.
    // The address tells it which hub's restart should close the alert.
    QCOMPARE(m_f->manager().updateConfigZoppMac(), std::optional<QString>(QStringLiteral("00:1A:2B:3C:4D:01")));
    QCOMPARE(m_f->journalWith(QStringLiteral("updateZoppConfig 1 channels 50,25")).size(), 1);
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("HUB Radio Frequency Changed")).size() == 1);

    // The hub restarts with the new channels and is paired on its next pass.
    m_f->advance(5.0);
    QCOMPARE(m_f->manager().pairedZopps(), (QList<ZoppPtr>{zopp}));
    QVERIFY(!m_f->manager().hasUpdateConfigAlert());
}

void TestGateway::bleRadioIsSwitchedToAnt()
{
    auto setup = usbHub();
    // Radio 0 already has firmware mode 1 and radio 1 has mode 3, so just radio 1 may be sent a
    // change.
    setup.radioFirmwareModes = {1, 3};
    const auto zopp = m_f->pairedHub(setup);
    // Passes whether or not the new firmware mode has taken hold by this time; the request itself
    // is checked in the journal below.
    QVERIFY(GatewayManager::isRadioFirmwareBLE(zopp->radios()[1]) || zopp->radios()[1]->firmwareMode() == 1);
    QCOMPARE(m_f->journalWith(QStringLiteral("radio 1 changeRadioFirmwareMode 1")).size(), 1);
    QVERIFY(m_f->journalWith(QStringLiteral("radio 0 changeRadioFirmwareMode")).isEmpty());
    QCOMPARE(m_f->journalWith(QStringLiteral("updateZoppConfig 1")).size(), 1);
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("ZOPP: Quenzo HUB Updating Radio to ANT")).size() == 1);
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("HUB Radio Settings Changed")).size() == 1);
    QCOMPARE(m_f->host.sheets.size(), 1);
    QVERIFY(m_f->manager().pairedZopps().isEmpty());
}

// While one hub's settings alert is open, a second hub that needs new settings gets neither an
// alert nor an update call.
void TestGateway::settingsAlertBlocksASecondHub()
{
    auto first = usbHub();
    first.channels = {57, 25};
    // Puts the first hub's restart far beyond the end of the test, so its alert is still open when
    // the second hub arrives.
    m_f->sim().restartGoneAfter = 100;
    m_f->sim().restartBackAfter = 101;
    m_f->pairedHub(first);
    auto second = usbHub(QStringLiteral("hub2"));
    second.channels = {10, 10};
    const auto zopp2 = m_f->pairedHub(second);
    QCOMPARE(m_f->host.sheets.size(), 1);
    QCOMPARE(m_f->journalWith(QStringLiteral("updateZoppConfig")).size(), 1);
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("HUB Radio Frequency Changed")).size() == 1);
    // The block covers sending, not rewriting: the second hub's channel list has already gone from
    // 10,10 to 50,25.
    QCOMPARE(zopp2->antChanArr(), (QList<int>{50, 25}));
}

// The upper-case row shows that the case of the address does not affect the match. In the last row
// another sheet is in front, so the program must not end the alert.
void TestGateway::settingsAlertClosesWhenItsHubRestarts_data()
{
    QTest::addColumn<bool>("frontmost");
    QTest::addColumn<QString>("mac");
    QTest::newRow("sheet in front") << true << "00:1a:2b:3c:4d:01";
    QTest::newRow("upper-case address") << true << "00:1A:2B:3C:4D:01";
    QTest::newRow("another sheet in front") << false << "00:1a:2b:3c:4d:01";
}

void TestGateway::settingsAlertClosesWhenItsHubRestarts()
{
    QFETCH(bool, frontmost);
    QFETCH(QString, mac);
    m_f->host.sheetIsFrontmost = frontmost;
    m_f->sim().restartGoneAfter = 100;
    // Keeps the simulator from restarting the hub by itself, so the detach below is the only
    // departure.
    m_f->sim().restartBackAfter = 1000;
    auto setup = usbHub();
    setup.macAddress = mac;
    setup.channels = {57, 25};
    const auto zopp = m_f->pairedHub(setup);
    QVERIFY(m_f->manager().hasUpdateConfigAlert());

    m_f->sim().detach(zopp);
    m_f->advance(0.01);
    QVERIFY(!m_f->manager().updateConfigZoppMac());
    // Follows the closing sequence from the detach. At 0.46 s the text is unchanged and by 0.52 s
    // it reads "updated", which fits a delay of 0.5 s. At 3.42 s the sheet is still open and by
    // 3.52 s it has been ended, which fits another 3 s. Changing either delay in the manager means
    // changing these steps.
    m_f->advance(0.45);
    QVERIFY(m_f->host.informativeTexts.isEmpty());
    m_f->advance(0.06);
    QCOMPARE(m_f->host.informativeTexts, QStringList{QStringLiteral("Quenzo HUB\u2122 settings updated.")});
    m_f->advance(2.9);
    QCOMPARE(m_f->host.endedByProgram, 0);
    m_f->advance(0.1);
    QCOMPARE(m_f->host.endedByProgram, frontmost ? 1 : 0);
    QCOMPARE(m_f->manager().hasUpdateConfigAlert(), !frontmost);
    // The updater is told to close in every row, whatever happens to the alert.
    QCOMPARE(m_f->updater.closed, (QList<ZoppPtr>{zopp}));
}

void TestGateway::settingsAlertClearedWhenDismissed()
{
    m_f->sim().restartGoneAfter = 100;
    m_f->sim().restartBackAfter = 101;
    auto setup = usbHub();
    setup.channels = {57, 25};
    m_f->pairedHub(setup);
    QVERIFY(m_f->manager().hasUpdateConfigAlert());
    // Dismissing the sheet clears the alert at once, although the first hub has not restarted yet.
    m_f->host.dismiss();
    QVERIFY(!m_f->manager().hasUpdateConfigAlert());

    // The next hub that needs its settings gets its own alert.
    auto second = usbHub(QStringLiteral("hub2"));
    second.channels = {57, 25};
    m_f->pairedHub(second);
    QCOMPARE(m_f->host.sheets.size(), 2);
    QCOMPARE(m_f->manager().updateConfigZoppMac(), std::optional<QString>(QStringLiteral("00:1A:2B:3C:4D:02")));
}

void TestGateway::settingsAlertClearedAfterSixtySeconds()
{
    // The restart lies well beyond sixty seconds, so only the timeout can close the alert.
    m_f->sim().restartGoneAfter = 1000;
    m_f->sim().restartBackAfter = 1001;
    auto setup = usbHub();
    setup.channels = {57, 25};
    m_f->pairedHub(setup);
    QVERIFY(m_f->manager().hasUpdateConfigAlert());
    // The sixty seconds run from the opening of the alert inside pairedHub. The check at 58 s
    // therefore holds only while the remainder of pairedHub takes less than 2 s.
    m_f->advance(58.0);
    QVERIFY(m_f->manager().hasUpdateConfigAlert());
    m_f->advance(2.0);
    QVERIFY(!m_f->manager().hasUpdateConfigAlert());
    QVERIFY(!m_f->manager().updateConfigZoppMac());
    QCOMPARE(m_f->host.endedByProgram, 1);
    QVERIFY(!m_f->host.sheetOpen);
}

// One radio against two channel values is a mismatch. The hub is turned away before it is
// white-listed, and the log line names both counts.
void TestGateway::hubWithTooFewRadiosIsRefused()
{
    auto setup = usbHub();
    setup.radioFirmwareModes = {1};
    const auto zopp = m_f->sim().addHub(setup);
    m_f->sim().attach(zopp);
    m_f->advance(1.0);
    QVERIFY(m_f->manager().allZopps().isEmpty());
    QVERIFY(m_f->journalWith(QStringLiteral("insertIntoZoppWhitelist")).isEmpty());
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("refused: it reports 1 radios and 2 RF channel values")).size() == 1);
}

void TestGateway::lossOfAPairedHubNotifiesTwice()
{
    const auto zopp = m_f->pairedHub(usbHub());
    QList<int> listed;
    auto& manager = m_f->manager();
    // Records the length of the paired list rather than the argument. The first call comes while
    // the lost hub is still listed and the second after its removal, giving 1 then 0, so an
    // observer has to cope with both states.
    manager.addPairedZoppObserver(this, [&listed, &manager](qint64) { listed << int(manager.pairedZopps().size()); });
    m_f->sim().detach(zopp);
    m_f->advance(0.1);
    QCOMPARE(listed, (QList<int>{1, 0}));
    QVERIFY(manager.allZopps().isEmpty());
    QVERIFY(!zopp->delegate());
    // One notice comes from the pairing and one from the loss.
    QCOMPARE(m_f->notes.delivered().size(), 2);
    QCOMPARE(m_f->notes.delivered().last().title, QStringLiteral("Quenzo HUB\u2122 SSID-hub1 disconnected"));
}

void TestGateway::uncontrolledPairedHubDoesNotCount()
{
    const auto one = m_f->pairedHub(usbHub());
    const auto two = m_f->pairedHub(usbHub(QStringLiteral("hub2")));
    QCOMPARE(m_f->manager().connectedPairedZopps(), qint64(2));
    two->setControlled(false);
    // Drops the control requests made during pairing, so the count below covers just the two
    // queries.
    m_f->sim().clearJournal();
    // The query has a side effect: each call asks a paired hub that is not under control for a new
    // session. Two calls therefore leave two openControlSession entries for hub2.
    QCOMPARE(m_f->manager().connectedPairedZopps(), qint64(1));
    QCOMPARE(m_f->manager().connectedPairedZopps(), qint64(1));
    QCOMPARE(m_f->journalWith(QStringLiteral("hub2 openControlSession")).size(), 2);
    Q_UNUSED(one);
}

void TestGateway::observerRecordsFollowTheirRules()
{
    auto& manager = m_f->manager();
    int a = 0;
    int b = 0;
    // Observers are identified by address, not by value, so these two keys stay distinct although
    // both hold 0.
    const int keyA = 0;
    const int keyB = 0;
    // A record with a null key or a null callback is dropped, while a repeated key is kept as a
    // further record. The first round thus brings a to 2, where a stored null key would have made
    // it 3, and b to 1. Removing keyA takes away both of its records, so the second round changes
    // only b.
    manager.addPairedZoppObserver(nullptr, [&a](qint64) { ++a; });
    manager.addPairedZoppObserver(&keyA, [&a](qint64) { ++a; });
    manager.addPairedZoppObserver(&keyA, [&a](qint64) { ++a; });
    manager.addPairedZoppObserver(&keyB, nullptr);
    manager.addPairedZoppObserver(&keyB, [&b](qint64) { ++b; });
    manager.notifyPairedZoppObservers();
    QCOMPARE(a, 2);
    QCOMPARE(b, 1);
    manager.removePairedZoppObserver(&keyA);
    manager.notifyPairedZoppObservers();
    QCOMPARE(a, 2);
    QCOMPARE(b, 2);
}

void TestGateway::observerMayRemoveItselfWhileCalled()
{
    auto& manager = m_f->manager();
    QStringList calls;
    const int first = 0;
    const int second = 0;
    // The callback goes on using its captures after removing its own record, so the manager has to
    // keep the callable alive until it returns. A record added during a round waits for the next
    // one: round one gives "first", "second", and round two gives "second", "again" in order of
    // registration.
    manager.addPairedZoppObserver(&first, [&](qint64) {
        calls << QStringLiteral("first");
        manager.removePairedZoppObserver(&first);
        manager.addPairedZoppObserver(&first, [&](qint64) { calls << QStringLiteral("again"); });
    });
    manager.addPairedZoppObserver(&second, [&](qint64) { calls << QStringLiteral("second"); });
    manager.notifyPairedZoppObservers();
    manager.notifyPairedZoppObservers();
    QCOMPARE(calls, (QStringList{"first", "second", "second", "again"}));
}

// Markup characters in the hub's name must reach title and body unchanged, neither escaped nor
// stripped.
void TestGateway::notificationsCarryTheHubNameAsText()
{
    auto setup = usbHub();
    setup.adhocSSID = QStringLiteral("<b>Gym & Co</b>");
    m_f->pairedHub(setup);
    QCOMPARE(m_f->notes.delivered().size(), 1);
    const auto note = m_f->notes.delivered().first();
    QCOMPARE(note.title, QStringLiteral("Quenzo HUB\u2122 <b>Gym & Co</b> connected"));
    QCOMPARE(note.body, QStringLiteral("The Quenzo HUB\u2122 <b>Gym & Co</b> is ready to collect pedometer data."));
    QVERIFY(m_f->manager().userNotificationCenter());
}

void TestGateway::oldNotificationsAreRemoved()
{
    const auto first = m_f->pairedHub(usbHub());
    // At 239 s the first notice is just inside the 240 s limit, so both are present after the
    // second pairing. Ten seconds later it is past the limit, and the detach leaves two notices
    // instead of three.
    m_f->advance(239.0);
    m_f->pairedHub(usbHub(QStringLiteral("hub2")));
    QCOMPARE(m_f->notes.delivered().size(), 2);
    m_f->advance(10.0);
    m_f->sim().detach(first);
    m_f->advance(0.1);
    // The first notice is older than 240 s now; the second and the detach notice stay.
    QCOMPARE(m_f->notes.delivered().size(), 2);
    QCOMPARE(m_f->notes.delivered().last().title, QStringLiteral("Quenzo HUB\u2122 SSID-hub1 disconnected"));
}

void TestGateway::radioResetsUseTheFirstPairedHub()
{
    auto& manager = m_f->manager();
    // With no hub paired the reset still writes its log lines, but no radio command is sent.
    manager.ResetRadioNormal();
    QCOMPARE(m_f->env.systemLogLines.filter(QStringLiteral("Log Reset Radio")),
             (QStringList{"Log Reset Radio 0 Normal", "Log Reset Radio 1 Normal"}));
    QVERIFY(m_f->journalWith(QStringLiteral("configureRadioWithMode")).isEmpty());

    const auto zopp = m_f->pairedHub(usbHub());
    // The comparison below covers the whole journal, so the pairing steps have to be cleared
    // first.
    m_f->sim().clearJournal();
    manager.ResetRadioUpdate();
    m_f->advance(0.1);
    // The commands are journalled at the moment of the call, before the 0.1 s advance, so that
    // amount is taken off the current time. If the clock now stands at 1100 ms, the expected stamp
    // is "1.000".
    QCOMPARE(m_f->sim().journal(), (QStringList{QStringLiteral("%1 hub1 radio 0 configureRadioWithMode 0").arg(m_f->env.scheduler.elapsed().count() / 1000.0 - 0.1, 0, 'f', 3),
                                                 QStringLiteral("%1 hub1 radio 1 configureRadioWithMode 4").arg(m_f->env.scheduler.elapsed().count() / 1000.0 - 0.1, 0, 'f', 3)}));
    QCOMPARE(zopp->radios()[0]->mode(), 0);
}

// Supplies main() with a core application and no GUI. The moc output is included after it because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGateway)
#include "tst_gateway.moc"
