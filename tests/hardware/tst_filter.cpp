/*
 * Checks how the hub manager filters pedometer packets before passing them to observers: which
 * ones are delivered, when a run of bad ones leads to a re-read, and when the pedometer is told to
 * stop. init() gives each test a new fixture with one paired hub and callbacks that collect
 * deliveries and hardware issues. A test describes a pedometer, sends packets with reading(), then
 * looks at the collected lists, the manager's records and the command journal. Packets and replies
 * move only while the virtual clock is advanced.
 */
#include "HubTestFixture.h"

#include "KytConstants.h"

#include <QtTest>

// One delivered reading as an observer saw it.
struct Delivery {
    KYTPedometerConnectionPtr connection;
    qint64 userId;
    qint64 rssi;
};

class TestFilter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void badRunsAreReReadThenStopped_data();
    void badRunsAreReReadThenStopped();
    void givenUpRecordIsPurgedAfterTwoSeconds();
    void passingReadingRestartsTheRun();
    void dataNotReadyIsNeverGivenUp();
    void busyPedometerIsDeliveredWithoutData();
    void packetRate_data();
    void packetRate();
    void onlyPairedHubsCount();
    void pedometerHeardByTwoHubsIsFilteredTwice();
    void userIdTestsFollowTheSwitch_data();
    void userIdTestsFollowTheSwitch();
    void missingRssiReadsAsZero();
    void failedStopBeaconKeepsKindLists();
    void pedometersListFollowsSensorReports();

private:
    KYTPedometerConnectionPtr pedometer(HubSimulator::PedometerSetup setup = {});
    // Sends one packet and lets it arrive.
    void reading(const KYTPedometerConnectionPtr& connection);
    int commands(const QString& key) const { return m_f->journalWith(key).size(); }

    std::unique_ptr<HubTestFixture> m_f;
    ZoppPtr m_hub;
    QList<Delivery> m_delivered;
    QList<Delivery> m_hardwareIssues;
};

void TestFilter::init()
{
    m_f = std::make_unique<HubTestFixture>();
    m_hub = m_f->pairedHub();
    // Without a paired hub nothing would be delivered, and the tests that expect no delivery would
    // pass for the wrong reason.
    QCOMPARE(m_f->manager().pairedZopps().size(), 1);
    // Qt Test runs all the test functions on one object, so these lists would otherwise keep
    // entries from the test before.
    m_delivered.clear();
    m_hardwareIssues.clear();
    m_f->manager().addSensorDataObserver(this, [this](const KYTPedometerConnectionPtr& c,
                                                      const KYTPedometerDataPtr&, qint64 userId,
                                                      qint64 rssi) { m_delivered << Delivery{c, userId, rssi}; });
    m_f->manager().setHardwareIssueNotification(
        [this](const KYTPedometerConnectionPtr& c, qint64 userId, qint64 rssi) {
            m_hardwareIssues << Delivery{c, userId, rssi};
        });
    // Only user 99 lacks a roster entry. User 0 has one, so a refusal of 0 comes from the id
    // itself and not from this lookup.
    m_f->manager().setRosterLookup([](qint32 userId) { return userId != 99; });
}

void TestFilter::cleanup()
{
    // Released before the fixture whose simulator created it.
    m_hub.reset();
    m_f.reset();
}

KYTPedometerConnectionPtr TestFilter::pedometer(HubSimulator::PedometerSetup setup)
{
    // A pedometer without hubs would be heard by nobody, so it gets the paired default hub.
    if (setup.hubs.isEmpty())
        setup.hubs = QStringList{QStringLiteral("hub")};
    auto connection = m_f->sim().addPedometer(setup);
    // Lets the report of the new sensor reach the manager before the first packet is sent.
    m_f->advance(0.01);
    return connection;
}

void TestFilter::reading(const KYTPedometerConnectionPtr& connection)
{
    m_f->sim().transmit(connection);
    m_f->advance(0.1);
}

void TestFilter::badRunsAreReReadThenStopped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("hardwareIssue");
    QTest::newRow("zero user id") << "zero" << false;
    QTest::newRow("invalid user id") << "invalid" << false;
    QTest::newRow("hardware error") << "hardware" << true;
    QTest::newRow("failed GET") << "get" << true;
}

// A bad run leads to a re-read at the 4th bad reading and again six readings later each time, at
// 10 and 16. The 17th reading, after three re-reads, brings the stop command instead.
void TestFilter::badRunsAreReReadThenStopped()
{
    QFETCH(QString, kind);
    QFETCH(bool, hardwareIssue);
    // With the switch off a user id of 0 is accepted, and the zero row would never start a bad
    // run.
    m_f->manager().setRereadZeroUserID(true);
    HubSimulator::PedometerSetup setup;
    // The hardware and GET rows use user 12, who has a roster entry, so the chosen fault is the
    // only thing wrong with the packet.
    setup.userId = kind == "zero" ? 0 : kind == "invalid" ? qint64(KYTPedometerInvalidUserId) : 12;
    setup.hardwareError = kind == "hardware";
    setup.getFailure = kind == "get";
    setup.rssi = -4;
    const auto connection = pedometer(setup);

    QList<int> rereadsAt;
    int stoppedAt = 0;
    for (int i = 1; i <= 17; ++i) {
        // Counted before each packet, so a command can be pinned to the reading that caused it.
        const int before = commands(KYTSensorCmdKeyReReadPedometerData);
        const int stopsBefore = commands(KYTSensorCmdKeyStopBeaconing);
        reading(connection);
        if (commands(KYTSensorCmdKeyReReadPedometerData) > before)
            rereadsAt << i;
        if (commands(KYTSensorCmdKeyStopBeaconing) > stopsBefore)
            stoppedAt = i;
    }
    QCOMPARE(rereadsAt, (QList<int>{4, 10, 16}));
    QCOMPARE(stoppedAt, 17);
    // The re-read is sent without retries and the stop command with three, so a lost stop command
    // is tried again.
    QVERIFY(m_f->journalWith(KYTSensorCmdKeyReReadPedometerData).first().endsWith("[] retries 0 timeout 1.6"));
    QVERIFY(m_f->journalWith(KYTSensorCmdKeyStopBeaconing).first().endsWith("[] retries 3 timeout 3.0"));
    QVERIFY(m_delivered.isEmpty());
    // Faults of the device are reported once, at the end of the run; a wrong user id is not a
    // hardware issue.
    QCOMPARE(m_hardwareIssues.size(), hardwareIssue ? 1 : 0);
    if (hardwareIssue) {
        QCOMPARE(m_hardwareIssues[0].connection, connection);
        QCOMPARE(m_hardwareIssues[0].userId, qint64(12));
        QCOMPARE(m_hardwareIssues[0].rssi, qint64(-4));
    }
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("Sending Stop Beacon command: <VelkoDevice")).size() == 1);
    // The stop-beacon completed: the record has left every kind list but is still ignored.
    QVERIFY(m_f->manager().badUserVelkoArray().isEmpty());
    QVERIFY(m_f->manager().badHardwareVelkoArray().isEmpty());
    QVERIFY(m_f->manager().badGetVelkoArray().isEmpty());
    m_f->sim().clearJournal();
    reading(connection);
    QVERIFY(m_f->sim().journal().isEmpty());
    QCOMPARE(m_hardwareIssues.size(), hardwareIssue ? 1 : 0);
}

void TestFilter::givenUpRecordIsPurgedAfterTwoSeconds()
{
    HubSimulator::PedometerSetup setup;
    setup.hardwareError = true;
    const auto connection = pedometer(setup);
    for (int i = 0; i < 17; ++i)
        reading(connection);
    // value(0) gives null for an empty list, which the next check turns into a failure instead of
    // an out-of-range access.
    const auto record = m_f->manager().velkoArray().value(0);
    QVERIFY(record && record->hasSentShutUpCommand && record->lastShutupCommandTime);
    const QDateTime givenUp = *record->lastShutupCommandTime;

    const auto at = [&](double s) { return givenUp.addMSecs(qint64(s * 1000)); };
    // Advances to exactly two seconds after the give-up, counting the time already gone: if that
    // was 0.1 s ago, by 1.9 s. The record must still be there at the limit itself and is gone 1.5
    // s later.
    m_f->advance(m_f->env.scheduler.now().msecsTo(at(2.0)) / 1000.0);
    QCOMPARE(m_f->manager().velkoArray().size(), 1);
    m_f->advance(1.5);
    QVERIFY(m_f->manager().velkoArray().isEmpty());
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("Removing from due to Shutup Command")).size() == 1);

    // Heard again from zero: the next re-read comes at the 4th bad reading.
    m_f->sim().clearJournal();
    for (int i = 1; i <= 4; ++i) {
        reading(connection);
        QCOMPARE(commands(KYTSensorCmdKeyReReadPedometerData), i < 4 ? 0 : 1);
    }
    // A new record was started, so the count is 4 and does not carry on from the earlier run.
    QCOMPARE(m_f->manager().velkoArray().first()->badHardwareCount, qint64(4));
}

void TestFilter::passingReadingRestartsTheRun()
{
    HubSimulator::PedometerSetup setup;
    setup.hardwareError = true;
    const auto connection = pedometer(setup);
    for (int i = 0; i < 5; ++i)
        reading(connection);
    const auto record = m_f->manager().velkoArray().first();
    QCOMPARE(record->badHardwareCount, qint64(5));
    // Of the five bad readings the 4th caused a re-read, hence one retry.
    QCOMPARE(record->badHardwareTotalRetryCount, qint64(1));
    QCOMPARE(m_f->manager().badHardwareVelkoArray().size(), 1);

    // Changes the pedometer already in use, so the next packet belongs to the same record.
    m_f->sim().setup(connection).hardwareError = false;
    reading(connection);
    QCOMPARE(record->badHardwareCount, qint64(0));
    QCOMPARE(record->badHardwareTotalRetryCount, qint64(0));
    QVERIFY(m_f->manager().badHardwareVelkoArray().isEmpty());
    QCOMPARE(m_delivered.size(), 1);

    m_f->sim().setup(connection).hardwareError = true;
    reading(connection);
    // One good reading cleared the run, so this bad one counts as 1 and not as 6.
    QCOMPARE(record->badHardwareCount, qint64(1));
}

void TestFilter::dataNotReadyIsNeverGivenUp()
{
    HubSimulator::PedometerSetup setup;
    setup.dataAvailable = false;
    const auto connection = pedometer(setup);
    QList<int> rereadsAt;
    for (int i = 1; i <= 30; ++i) {
        const int before = commands(KYTSensorCmdKeyReReadPedometerData);
        reading(connection);
        if (commands(KYTSensorCmdKeyReReadPedometerData) > before)
            rereadsAt << i;
    }
    // The same rhythm as for the faults, every six readings after the 4th, but it goes on past 16
    // and no stop command follows.
    QCOMPARE(rereadsAt, (QList<int>{4, 10, 16, 22, 28}));
    QCOMPARE(commands(KYTSensorCmdKeyStopBeaconing), 0);
    QVERIFY(m_delivered.isEmpty());
    // One line for each of the five re-reads. filter() takes this as plain text, so the carets
    // have no special meaning.
    QVERIFY(m_f->env.consoleLines.filter(QStringLiteral("^^^^^^ DATA IS Not ready: 1 - 1")).size() == 5);
}

void TestFilter::busyPedometerIsDeliveredWithoutData()
{
    HubSimulator::PedometerSetup setup;
    // Availability is left unset, unlike the false in the test above, which holds the packet back.
    setup.dataAvailable = std::nullopt;
    setup.busy = true;
    const auto connection = pedometer(setup);
    reading(connection);
    QCOMPARE(m_delivered.size(), 1);
}

void TestFilter::packetRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("delivered");
    QTest::newRow("0.05 per second") << 0.05 << 0;
    // The limit is inclusive: a rate of exactly 0.1 passes, 0.05 does not.
    QTest::newRow("exactly 0.1") << 0.1 << 1;
    QTest::newRow("2 per second") << 2.0 << 1;
}

void TestFilter::packetRate()
{
    QFETCH(double, rate);
    QFETCH(int, delivered);
    HubSimulator::PedometerSetup setup;
    setup.packetsPerSecond = rate;
    reading(pedometer(setup));
    QCOMPARE(m_delivered.size(), delivered);
}

void TestFilter::onlyPairedHubsCount()
{
    HubSimulator::HubSetup other;
    other.id = QStringLiteral("unpaired");
    // Added but not attached, so this hub never becomes paired.
    m_f->sim().addHub(other);
    HubSimulator::PedometerSetup setup;
    setup.hubs = {QStringLiteral("unpaired")};
    const auto connection = pedometer(setup);
    reading(connection);
    QVERIFY(m_delivered.isEmpty());
    // A packet from an unpaired hub leaves no record either, so it cannot add to a bad run.
    QVERIFY(m_f->manager().velkoArray().isEmpty());

    m_f->sim().removePedometer(connection);
    m_f->advance(0.1);
    QVERIFY(!connection->isValid());
    reading(connection);
    QVERIFY(m_delivered.isEmpty());
}

void TestFilter::pedometerHeardByTwoHubsIsFilteredTwice()
{
    HubSimulator::HubSetup second;
    second.id = QStringLiteral("hub2");
    // The second hub has its own id and address, so it is told apart from the default one.
    second.macAddress = QStringLiteral("00:1a:2b:3c:4d:99");
    m_f->pairedHub(second);
    QCOMPARE(m_f->manager().pairedZopps().size(), 2);
    HubSimulator::PedometerSetup setup;
    setup.hubs = {QStringLiteral("hub"), QStringLiteral("hub2")};
    const auto connection = pedometer(setup);
    reading(connection);
    // One packet gives a delivery for each hub that heard it, while the manager keeps a single
    // record for the pedometer.
    QCOMPARE(m_delivered.size(), 2);
    QCOMPARE(m_f->manager().velkoArray().size(), 1);

    // Both passes count: a hardware error reaches its 4th reading after two packets.
    m_f->sim().setup(connection).hardwareError = true;
    reading(connection);
    QCOMPARE(commands(KYTSensorCmdKeyReReadPedometerData), 0);
    reading(connection);
    QCOMPARE(commands(KYTSensorCmdKeyReReadPedometerData), 1);
}

void TestFilter::userIdTestsFollowTheSwitch_data()
{
    QTest::addColumn<bool>("reread");
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("delivered");
    QTest::newRow("off, user id 0") << false << qint64(0) << false << 1;
    QTest::newRow("on, user id 0") << true << qint64(0) << false << 0;
    // A busy pedometer is let through with user id 0 even when the switch is on.
    QTest::newRow("on, busy user id 0 with a roster entry") << true << qint64(0) << true << 1;
    QTest::newRow("on, no roster entry") << true << qint64(99) << false << 0;
    QTest::newRow("off, no roster entry") << false << qint64(99) << false << 1;
    QTest::newRow("on, user id with an entry") << true << qint64(5) << false << 1;
}

void TestFilter::userIdTestsFollowTheSwitch()
{
    QFETCH(bool, reread);
    QFETCH(qint64, userId);
    QFETCH(bool, busy);
    QFETCH(int, delivered);
    m_f->manager().setRereadZeroUserID(reread);
    HubSimulator::PedometerSetup setup;
    setup.userId = userId;
    setup.busy = busy;
    const auto connection = pedometer(setup);
    reading(connection);
    QCOMPARE(m_delivered.size(), delivered);
    if (delivered)
        QCOMPARE(m_delivered.first().userId, userId);
    const auto record = m_f->manager().velkoArray().first();
    // Only an idle pedometer with user id 0 adds to the bad run. User 99 is held back with the
    // switch on, but the count stays 0, so a missing roster entry does not lead towards a stop
    // command.
    QCOMPARE(record->badUserCount, qint64(reread && userId == 0 && !busy ? 1 : 0));
}

void TestFilter::missingRssiReadsAsZero()
{
    HubSimulator::PedometerSetup setup;
    setup.rssi = -9;
    // The strength of -9 is marked invalid and must not reach the observer, who gets 0 instead.
    setup.rssiValid = false;
    reading(pedometer(setup));
    QCOMPARE(m_delivered.size(), 1);
    QCOMPARE(m_delivered.first().rssi, qint64(0));
}

void TestFilter::failedStopBeaconKeepsKindLists()
{
    HubSimulator::PedometerSetup setup;
    setup.getFailure = true;
    setup.stopBeaconFails = true;
    const auto connection = pedometer(setup);
    // Sixteen bad readings bring the run to the point just before the stop command, which the next
    // one sends.
    for (int i = 0; i < 16; ++i)
        reading(connection);
    QCOMPARE(m_f->manager().badGetVelkoArray().size(), 1);
    reading(connection);
    QCOMPARE(commands(KYTSensorCmdKeyStopBeaconing), 1);
    // A stop command that succeeds takes the record off this list; a failed one leaves it there.
    // The hardware issue is reported all the same.
    QCOMPARE(m_f->manager().badGetVelkoArray().size(), 1);
    QCOMPARE(m_hardwareIssues.size(), 1);
    // Well past the two seconds, so the record is purged although the stop command failed.
    m_f->advance(4.0);
    QVERIFY(m_f->manager().velkoArray().isEmpty());
}

void TestFilter::pedometersListFollowsSensorReports()
{
    const auto connection = pedometer();
    QCOMPARE(m_f->manager().pedometers(), (QList<KYTPedometerConnectionPtr>{connection}));
    // The manager makes itself the delegate of each connection it lists.
    QCOMPARE(connection->delegate().get(), static_cast<KYTSensorConnectionDelegate*>(&m_f->manager()));
    m_f->sim().removePedometer(connection);
    m_f->advance(0.1);
    QVERIFY(m_f->manager().pedometers().isEmpty());
}

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
