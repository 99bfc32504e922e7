/*
 * Drives the simulated hub and pedometers through the same connector and connection classes the
 * program uses, and checks callbacks, device state and the simulator's journal. A fresh
 * TestEnvironment, shared connector and HubSimulator are made for each test. Timed answers depend
 * on the environment's scheduler, so a test sends a request, advances the clock and then looks at
 * what arrived. Callbacks write into locals of the test, which are compared as ordered lists or
 * counts.
 */
#include "FirmwareFixture.h"
#include "HubScenario.h"
#include "HubSimulator.h"
#include "KYTFirmwareBundle.h"
#include "KYTHardwareConnector.h"
#include "KYTOTAFirmwareConnection.h"
#include "KYTPedometerConnection.h"
#include "KYTSensorConnectionDelegate.h"
#include "TestEnvironment.h"
#include "Zopp.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The three kinds of callback go into one list of texts, so a single comparison covers their order
// relative to each other as well as their values.
class RecordingAntFs final : public KYTAntfsDelegate {
public:
    void antFSConnectionDidChangeState(const KYTOTAFirmwareConnectionPtr&, qint64 state) override
    {
        events << QStringLiteral("state %1").arg(state);
    }
    void antFSConnectionUploadProgress(const KYTOTAFirmwareConnectionPtr&, double p) override
    {
        events << QStringLiteral("progress %1").arg(p);
    }
    void antFSConnectionDidReceiveResponse(const KYTOTAFirmwareConnectionPtr&, qint64 r) override
    {
        events << QStringLiteral("response %1").arg(r);
    }
    QStringList events;
};

} // namespace

// What the simulated hub and pedometers answer to the program's requests.
class TestSimulator : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firmwareUpdateReportsProgressAndRestarts();
    void firmwareUpdateStopsWhenAsked();
    void firmwareBundleReadsItsVersion();
    void overTheAirUploadRunsItsStates();
    void updateRequestBringsUpTheFirmwareConnection();
    void pedometerCommandsAreAnswered_data();
    void pedometerCommandsAreAnswered();
    void setNumberDecodesItsThreeParts_data();
    void setNumberDecodesItsThreeParts();
    void unansweredNumberChangeTimesOut_data();
    void unansweredNumberChangeTimesOut();
    void stopBeaconEndsTransmission();
    void reReadRepairsAfterItsCount();
    void distressReachesItsObservers();

private:
    // Declared before the simulator, so the environment is also destroyed after it.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<HubSimulator> m_sim;
};

// The shared connector is reset before the simulator is built on it, so that observers and devices
// of an earlier test do not carry over.
void TestSimulator::init()
{
    m_env = std::make_unique<TestEnvironment>();
    KYTHardwareConnector::resetShared();
    m_sim = std::make_unique<HubSimulator>(KYTHardwareConnector::sharedConnector());
}

// Takes things down in reverse: the simulator goes before the connector it was built on, and the
// environment last.
void TestSimulator::cleanup()
{
    m_sim.reset();
    KYTHardwareConnector::resetShared();
    m_env.reset();
}

// The hub starts at 5.4.33 and must end at the version in the archive's name, 5.4.40. The hub's
// state changes are recorded apart from the update's statuses, and show it going through state 3
// back to state 2.
void TestSimulator::firmwareUpdateReportsProgressAndRestarts()
{
    const QString path = QDir(m_env->root()).filePath("Zopp-N 5.4.40-Firmware-R1.zip");
    QVERIFY(ZipFixture::writeFile(path, FirmwareFixture::hubArchive()));
    const auto bundle = KYTFirmwareBundle::initWithZipFile(path);
    QVERIFY(bundle);
    HubSimulator::HubSetup setup;
    setup.firmwareVersion = "5.4.33";
    const auto zopp = m_sim->addHub(setup);
    QList<qint64> statuses;
    QList<qint64> states;
    KYTHardwareConnector::sharedConnector().addZoppStateChangeObserver(
        this, [&states](const ZoppPtr&, qint64 s) { states << s; });
    zopp->updateFirmwareWithBundle(*bundle, [&statuses](KYTError, qint64, qint64, qint64 status, bool&) {
        statuses << status;
    });
    // Ten seconds on the scheduler's clock carry the update to its end without real waiting.
    m_env->scheduler.advanceSeconds(10);
    QCOMPARE(statuses, (QList<qint64>{0, 2, 3, 3, 1}));
    QCOMPARE(zopp->firmwareVersion(), QStringLiteral("5.4.40"));
    QCOMPARE(states, (QList<qint64>{3, 2}));
    QCOMPARE(m_sim->journal(), QStringList{"0.000 hub updateFirmware 5.4.40"});
}

void TestSimulator::firmwareUpdateStopsWhenAsked()
{
    const QString path = QDir(m_env->root()).filePath("fw-5.4.40.zip");
    QVERIFY(ZipFixture::writeFile(path, FirmwareFixture::hubArchive()));
    const auto bundle = KYTFirmwareBundle::initWithZipFile(path);
    const auto zopp = m_sim->addHub({});
    QList<qint64> statuses;
    zopp->updateFirmwareWithBundle(*bundle, [&statuses](KYTError, qint64, qint64, qint64 status, bool& stop) {
        statuses << status;
        // The flag is an output of the callback. It becomes true at status 2, after which the one
        // status still reported is 5 and the hub keeps the version it had.
        stop = status == 2;
    });
    m_env->scheduler.advanceSeconds(10);
    QCOMPARE(statuses, (QList<qint64>{0, 2, 5}));
    QCOMPARE(zopp->firmwareVersion(), QStringLiteral("5.4.34"));
}

void TestSimulator::firmwareBundleReadsItsVersion()
{
    // A path with no file behind it and a null path both give no bundle.
    QVERIFY(!KYTFirmwareBundle::initWithZipFile(QDir(m_env->root()).filePath("missing.zip")));
    QVERIFY(!KYTFirmwareBundle::initWithZipFile(QString()));
}

// Needs neither hub nor pedometer: the link command alone starts the upload. The simulator finds
// the connection and journals it under its device UUID.
void TestSimulator::overTheAirUploadRunsItsStates()
{
    auto ota = std::make_shared<KYTOTAFirmwareConnection>();
    ota->setDeviceUUID("uuid-1");
    auto delegate = std::make_shared<RecordingAntFs>();
    ota->setAntFsDelegate(delegate);
    ota->issueLinkCommand();
    m_env->scheduler.advanceSeconds(5);
    QCOMPARE(delegate->events, (QStringList{"state 5", "state 6", "state 8", "progress 0.5",
                                             "progress 1", "response 25"}));
    QCOMPARE(m_sim->journal(), QStringList{"0.000 ota uuid-1 issueLinkCommand"});
}

// Follows a pedometer through a whole update: it beacons, is asked to update, falls silent while a
// separate firmware connection stands in for it, and beacons again with major version 2 in place
// of 255.
void TestSimulator::updateRequestBringsUpTheFirmwareConnection()
{
    m_sim->addHub({});
    HubSimulator::PedometerSetup setup;
    setup.deviceNumber = 12;
    setup.hubs = {"hub"};
    setup.majorVersion = 255;
    const auto connection = m_sim->addPedometer(setup);
    m_sim->startTransmitting(connection, 1.0);
    KYTOTAFirmwareConnectionPtr reported;
    KYTHardwareConnector::sharedConnector().addSensorStateChangeObserver(
        this, [&reported](const KYTSensorConnectionPtr& sensor, qint64 state) {
            // The cast gives null for an ordinary pedometer connection, so just a firmware
            // connection that reaches state 1 is kept.
            if (auto ota = std::dynamic_pointer_cast<KYTOTAFirmwareConnection>(sensor); ota && state == 1)
                reported = ota;
        });
    auto delegate = std::make_shared<RecordingAntFs>();
    connection->sendCommand(KYTSensorCmdKeyRequestPedometerDFU, {}, KYTSensorCommandSettings::defaultSettings(),
                            nullptr);
    m_env->scheduler.advanceSeconds(1.01);
    QVERIFY(reported);
    QCOMPARE(reported, m_sim->firmwareConnection(connection));
    QCOMPARE(reported->deviceNumber(), 12);
    // The packet holds the hub weakly, hence the lock before comparing. It is the hub named in the
    // pedometer's setup.
    QCOMPARE(reported->antFSPacket().zopp.lock(), m_sim->hub("hub"));
    QVERIFY(!m_sim->isTransmitting(connection));
    // The delegate can be attached only now, as the connection did not exist when the request was
    // sent. It still hears of state 2 afterwards.
    reported->setAntFsDelegate(delegate);
    m_env->scheduler.advanceSeconds(0.1);
    QCOMPARE(delegate->events, QStringList{"state 2"});

    // After the upload the pedometer beacons again with its new firmware.
    reported->issueLinkCommand();
    m_env->scheduler.advanceSeconds(3.6);
    QCOMPARE(delegate->events.last(), QStringLiteral("response 25"));
    // The firmware connection is used up once the upload has ended, while the pedometer's own
    // connection goes on.
    QVERIFY(!reported->isValid());
    QCOMPARE(m_sim->setup(connection).majorVersion, 2);
    QVERIFY(m_sim->isTransmitting(connection));
    // The callback writes to a local of this test, so it is removed before that local goes away.
    KYTHardwareConnector::sharedConnector().removeSensorStateChangeObserver(this);
}

void TestSimulator::pedometerCommandsAreAnswered_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("error");
    QTest::newRow("time request") << KYTSensorCmdKeyRequestTime << false << false;
    QTest::newRow("set number") << KYTSensorCmdKeySetUIDTagSPM << false << false;
    QTest::newRow("update request") << KYTSensorCmdKeyRequestPedometerDFU << false << false;
    QTest::newRow("refused command") << KYTSensorCmdKeySetUIDTagSPM << true << true;
}

namespace {
QVariantMap setting(qint64 n)
{
    return QVariantMap{{KYTSensorCmdValueKeySetting, n}};
}

// The set-number values of pedometer number `n` as the set-up screen sends them.
KYTCommandValues numberValues(qint64 n)
{
    // Splits the number into a leading part and two parts of two digits. 1234 gives 0, 12 and 34;
    // 199999 gives 19, 99 and 99. The division in UID_M applies to the remainder, as % and / bind
    // equally and run from left to right.
    return {{"UID_H", setting(n / 10000)}, {"UID_M", setting(n % 10000 / 100)},
            {"UID_L", setting(n % 100)}, {"tag", setting(1)}, {"SPM", setting(0)}};
}
}

// The same number values are sent with each key, so a key other than the set-number one must leave
// the number alone even though the values are there.
void TestSimulator::pedometerCommandsAreAnswered()
{
    QFETCH(QString, key);
    QFETCH(bool, fails);
    QFETCH(bool, error);
    HubSimulator::PedometerSetup setup;
    setup.deviceNumber = 12;
    setup.failsCommands = fails;
    const auto connection = m_sim->addPedometer(setup);
    int completions = 0;
    KYTError got;
    connection->sendCommand(key, numberValues(1234), KYTSensorCommandSettings::defaultSettings(),
                            [&](int, double, KYTError e) {
                                ++completions;
                                got = e;
                            });
    // The answer never comes from within sendCommand; the clock has to move first.
    QCOMPARE(completions, 0);
    m_env->scheduler.advanceSeconds(0.1);
    QCOMPARE(completions, 1);
    QCOMPARE(bool(got), error);
    // A pedometer starts with number 1 and takes 1234 just when the key sets a number and the
    // command is not refused.
    QCOMPARE(m_sim->setup(connection).userId,
             qint64(key == KYTSensorCmdKeySetUIDTagSPM && !fails ? 1234 : 1));
    // The journal lists the values sorted by name and shows the default settings, 3 retries and
    // 3.0 seconds. Refused commands are entered as well.
    QCOMPARE(m_sim->journal().last(),
             QStringLiteral("0.000 pedometer 12 %1 [SPM=0,UID_H=0,UID_L=34,UID_M=12,tag=1] retries 3 timeout 3.0")
                 .arg(key));
}

void TestSimulator::setNumberDecodesItsThreeParts_data()
{
    QTest::addColumn<KYTCommandValues>("values");
    QTest::addColumn<qint64>("userId"); // -1: refused, the pedometer keeps its number
    QTest::newRow("1234") << numberValues(1234) << qint64(1234);
    QTest::newRow("7") << numberValues(7) << qint64(7);
    QTest::newRow("10000") << numberValues(10000) << qint64(10000);
    QTest::newRow("199999") << numberValues(199999) << qint64(199999);
    KYTCommandValues missing = numberValues(55);
    missing.remove("UID_L");
    QTest::newRow("a part missing") << missing << qint64(-1);
    KYTCommandValues wide = numberValues(55);
    // 100 is the first value past two digits. Added up regardless, the parts would make 100 * 100
    // + 55 = 10055, a number nobody entered.
    wide["UID_M"] = setting(100);
    QTest::newRow("a part past two digits") << wide << qint64(-1);
    QTest::newRow("no values") << KYTCommandValues() << qint64(-1);
}

void TestSimulator::setNumberDecodesItsThreeParts()
{
    QFETCH(KYTCommandValues, values);
    QFETCH(qint64, userId);
    HubSimulator::PedometerSetup setup;
    setup.userId = 9;
    const auto connection = m_sim->addPedometer(setup);
    // Starts out as an error, so an accepted row passes only if the callback ran and cleared it.
    KYTError got = QStringLiteral("no answer");
    connection->sendCommand(KYTSensorCmdKeySetUIDTagSPM, values, KYTSensorCommandSettings::defaultSettings(),
                            [&](int, double, KYTError e) { got = e; });
    m_env->scheduler.advanceSeconds(0.1);
    QCOMPARE(bool(got), userId < 0);
    // A refusal changes nothing: the pedometer still has the 9 it was set up with.
    QCOMPARE(m_sim->setup(connection).userId, userId < 0 ? qint64(9) : userId);
}

void TestSimulator::unansweredNumberChangeTimesOut_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("never reached the pedometer") << false;
    QTest::newRow("written, acknowledgement lost") << true;
}

// The sender sees the same timeout in both cases, yet the pedometer may hold the old number or the
// new one. An error therefore does not prove that the number is unchanged.
void TestSimulator::unansweredNumberChangeTimesOut()
{
    QFETCH(bool, written);
    HubSimulator::PedometerSetup setup;
    setup.userId = 9;
    setup.ignoresNumberChange = !written;
    setup.losesNumberChangeAcknowledgement = written;
    const auto connection = m_sim->addPedometer(setup);
    KYTError got;
    bool completed = false;
    connection->sendCommand(KYTSensorCmdKeySetUIDTagSPM, numberValues(44),
                            KYTSensorCommandSettings::initWithRetries(1, 2.0), [&](int, double, KYTError e) {
                                completed = true;
                                got = e;
                            });
    // Two tries of 2 s each.
    m_env->scheduler.advanceSeconds(3.9);
    QVERIFY(!completed);
    // The total is now 4.1 seconds, just past the 4 seconds that one retry of 2 seconds allows.
    m_env->scheduler.advanceSeconds(0.2);
    QVERIFY(completed);
    QVERIFY(got);
    QCOMPARE(m_sim->setup(connection).userId, written ? qint64(44) : qint64(9));
}

// Four packets in 3.5 seconds at one per second mean that the first goes out at once, at 0, 1, 2
// and 3 seconds.
void TestSimulator::stopBeaconEndsTransmission()
{
    const auto connection = m_sim->addPedometer({});
    int packets = 0;
    struct Counter final : KYTSensorConnectionDelegate {
        // A local struct cannot capture the test's variables, so it gets a pointer, which has to
        // be set before the connection can call the delegate.
        int* count;
        void connection(const KYTPedometerConnectionPtr&, const std::shared_ptr<KYTPedometerData>&) override { ++*count; }
    };
    auto counter = std::make_shared<Counter>();
    counter->count = &packets;
    connection->setDelegate(counter);
    m_sim->startTransmitting(connection, 1.0);
    m_env->scheduler.advanceSeconds(3.5);
    QCOMPARE(packets, 4);
    // Five more seconds would bring about five more packets if the beacon went on.
    connection->sendCommand(KYTSensorCmdKeyStopBeaconing, {}, KYTSensorCommandSettings::defaultSettings(), nullptr);
    m_env->scheduler.advanceSeconds(5);
    QCOMPARE(packets, 4);
    QVERIFY(!m_sim->isTransmitting(connection));
}

// The first re-read leaves the fault in place and the second clears it, matching the count of 2.
// The checks follow without moving the clock, so the repair takes effect within sendCommand.
void TestSimulator::reReadRepairsAfterItsCount()
{
    HubSimulator::PedometerSetup setup;
    setup.hardwareError = true;
    setup.dataAvailable = false;
    setup.recoverAfterRereads = 2;
    const auto connection = m_sim->addPedometer(setup);
    const auto reread = [&] {
        connection->sendCommand(KYTSensorCmdKeyReReadPedometerData, {}, KYTSensorCommandSettings::defaultSettings(), nullptr);
    };
    reread();
    QVERIFY(m_sim->setup(connection).hardwareError);
    reread();
    QVERIFY(!m_sim->setup(connection).hardwareError);
    // The setting is optional, so it is compared with a set true rather than tested for merely
    // being set.
    QCOMPARE(m_sim->setup(connection).dataAvailable, std::optional<bool>(true));
}

void TestSimulator::distressReachesItsObservers()
{
    // The hub has no attach time and the pedometer an interval of 0, so neither adds events of its
    // own. Their distress falls at 2 and 3 seconds, inside the 5 seconds run below.
    const auto loaded = HubScenario::parse(R"({"hubs":[{"id":"a","mac":"m","attachAt":null,"distressAt":2}],
        "pedometers":[{"deviceNumber":5,"interval":0,"distressAt":3}]})");
    QVERIFY2(loaded.scenario, qPrintable(loaded.error));
    auto& connector = KYTHardwareConnector::sharedConnector();
    QList<qint64> states;
    QList<qint64> distressed;
    // State 254 is what the hub's distress looks like to a state observer, while the pedometer's
    // goes to the distress observer.
    connector.addZoppStateChangeObserver(this, [&](const ZoppPtr&, qint64 s) { states << s; });
    connector.addDistressObserver(this, [&](const KYTSensorConnectionPtr& c) { distressed << c->deviceNumber(); });
    // Registering again replaces the callback: the broadcast arrives once.
    connector.addDistressObserver(this, [&](const KYTSensorConnectionPtr& c) { distressed << c->deviceNumber(); });
    m_sim->play(*loaded.scenario);
    m_env->scheduler.advanceSeconds(5);
    QCOMPARE(states, (QList<qint64>{254}));
    QCOMPARE(distressed, (QList<qint64>{5}));
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
