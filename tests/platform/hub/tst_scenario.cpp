/*
 * Checks the hub scenarios, JSON files that script simulated hubs and pedometers, from parsing to
 * playing. The parsing tests look only at the resulting setups or at the error text. The others
 * let a simulator act on the shared connector while the test moves a simulated clock, so nothing
 * waits in real time. Times in a scenario count from the start of play. init() and cleanup() renew
 * the environment and the connector around each test, data rows included, so no observer or hub
 * carries over.
 */
#include "HubScenario.h"
#include "HubSimulation.h"
#include "HubSimulator.h"
#include "KYTHardwareConnector.h"
#include "KYTPedometerConnection.h"
#include "TestEnvironment.h"
#include "Zopp.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

class TestScenario : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exampleFileIsAScenario();
    void pedometerHubs_data();
    void pedometerHubs();
    void malformedScenarioRefused_data();
    void malformedScenarioRefused();
    void oddHubValuesArePlayedAsGiven();
    void unusableFileGivesMessageAndNoHub_data();
    void unusableFileGivesMessageAndNoHub();
    void usableFileStartsTheSimulatedHub();
    void changesApplyFromTheirMoment();
    void buttonPressSendsAgainAfterAStopBeacon();
    void answersWaitAtTheModalGate();
    void journalListsRequestsWithTheirTime();
    void firmwareUpdateScripts();

private:
    QString writeFile(const QByteArray& content);
    std::unique_ptr<TestEnvironment> m_env;
};

void TestScenario::init()
{
    // The environment comes first, so that the fresh connector works with its clock and log.
    m_env = std::make_unique<TestEnvironment>();
    KYTHardwareConnector::resetShared();
}

void TestScenario::cleanup()
{
    // Taken down in reverse: the simulation, then the connector it acts on, and last the
    // environment that holds the scheduler.
    HubSimulation::stop();
    KYTHardwareConnector::resetShared();
    m_env.reset();
}

// Returns an empty path when the file cannot be opened. The file is closed on return, so the
// content is on disk for the reader.
QString TestScenario::writeFile(const QByteArray& content)
{
    const QString path = QDir(m_env->root()).filePath(QStringLiteral("scenario.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

void TestScenario::exampleFileIsAScenario()
{
    // VARNIX_SOURCE_DIR is a string macro from the build. It joins with the literal after it, so
    // the shipped example is read from the source tree.
    const auto loaded = HubScenario::load(QStringLiteral(VARNIX_SOURCE_DIR "/resources/scenarios/example.json"));
    QVERIFY2(loaded.scenario, qPrintable(loaded.error));
    QCOMPARE(loaded.scenario->hubs.size(), 1);
    QCOMPARE(loaded.scenario->hubs[0].setup.channels, (QList<int>{57, 25}));
    QCOMPARE(loaded.scenario->pedometers.size(), 3);
    QCOMPARE(loaded.scenario->pedometers[2].changes.size(), 2);
    // The hardware error belongs to the starting setup here, not to one of the two later changes.
    QVERIFY(loaded.scenario->pedometers[2].setup.hardwareError);
}

void TestScenario::pedometerHubs_data()
{
    QTest::addColumn<QByteArray>("hubsField");
    QTest::addColumn<QStringList>("heardBy");
    // A missing field and an empty list mean different things: without "hubs" every hub hears the
    // pedometer, with [] none does.
    QTest::newRow("not named: every hub") << QByteArray() << QStringList{"a", "b"};
    QTest::newRow("one named") << QByteArray(R"("hubs": ["b"],)") << QStringList{"b"};
    QTest::newRow("none") << QByteArray(R"("hubs": [],)") << QStringList{};
}

void TestScenario::pedometerHubs()
{
    QFETCH(QByteArray, hubsField);
    QFETCH(QStringList, heardBy);
    // The field text is set in front of deviceNumber and brings its own comma, so an empty value
    // still leaves valid JSON.
    const QByteArray json = R"({"hubs":[{"id":"a","mac":"m"},{"id":"b","mac":"n"}],
        "pedometers":[{)" + hubsField + R"("deviceNumber": 7}]})";
    const auto parsed = HubScenario::parse(json);
    QVERIFY2(parsed.scenario, qPrintable(parsed.error));
    QCOMPARE(parsed.scenario->pedometers.first().setup.hubs, heardBy);
}

void TestScenario::malformedScenarioRefused_data()
{
    // Each case breaks one rule, and the message must name the place, with list positions counted
    // from 0. The expected texts are fragments, so the wording around them may change.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{\"hubs\": [") << "not valid JSON";
    QTest::newRow("top level a list") << QByteArray("[]") << "top level must be an object";
    QTest::newRow("no hubs") << QByteArray("{}") << "scenario.hubs must be a list";
    QTest::newRow("hub without mac") << QByteArray(R"({"hubs":[{"id":"a"}]})") << "hubs[0].mac is missing";
    // The mac is a single space, so text that is only blank counts as empty.
    QTest::newRow("hub with an empty mac") << QByteArray(R"({"hubs":[{"id":"a","mac":" "}]})") << "hubs[0].mac must not be empty";
    // Unknown names are refused and not ignored. Otherwise a typing error would play a scenario
    // with the default firmware and nobody would notice.
    QTest::newRow("misspelt field") << QByteArray(R"({"hubs":[{"id":"a","mac":"m","firmwre":"5"}]})")
                                    << "hubs[0].firmwre is not a known field";
    QTest::newRow("firmware a number") << QByteArray(R"({"hubs":[{"id":"a","mac":"m","firmware":5.4}]})")
                                       << "hubs[0].firmware must be a text";
    QTest::newRow("hardware type fraction")
        << QByteArray(R"({"hubs":[{"id":"a","mac":"m","hardwareType":2.5}]})")
        << "hubs[0].hardwareType must be a whole number";
    // The second use is the one reported, so the index is 1. The two macs differ; the id alone has
    // to be unique.
    QTest::newRow("same hub twice") << QByteArray(R"({"hubs":[{"id":"a","mac":"m"},{"id":"a","mac":"n"}]})")
                                    << "hubs[1].id \"a\" is used twice";
    QTest::newRow("unknown hub") << QByteArray(R"({"hubs":[{"id":"a","mac":"m"}],
        "pedometers":[{"deviceNumber":1,"hubs":["b"]}]})")
                                 << "pedometers[0].hubs names the unknown hub \"b\"";
    // 3000000000 is above 2147483647, the largest signed 32-bit number.
    QTest::newRow("steps beyond 32 bits") << QByteArray(R"({"hubs":[],
        "pedometers":[{"deviceNumber":1,"steps":3000000000}]})")
                                          << "pedometers[0].steps must lie between";
    // 0.001 seconds would mean a thousand packets a second. An interval of 0 is allowed and is
    // used by a later test.
    QTest::newRow("flood of packets") << QByteArray(R"({"hubs":[],
        "pedometers":[{"deviceNumber":1,"interval":0.001}]})")
                                      << "pedometers[0].interval must be 0 or at least 0.05";
    QTest::newRow("change without time") << QByteArray(R"({"hubs":[],
        "pedometers":[{"deviceNumber":1,"changes":[{"busy":true}]}]})")
                                         << "pedometers[0].changes[0].at is missing";
    // Changes are checked as strictly as the starting values: "yes" is not taken for true.
    QTest::newRow("change of a wrong type") << QByteArray(R"({"hubs":[],
        "pedometers":[{"deviceNumber":1,"changes":[{"at":1,"busy":"yes"}]}]})")
                                            << "pedometers[0].changes[0].busy must be true or false";
    QTest::newRow("hub update outcome unknown")
        << QByteArray(R"({"hubs":[{"id":"a","mac":"m","firmwareUpdate":{"outcome":"explodes"}}]})")
        << "hubs[0].firmwareUpdate.outcome must be one of success, failure, silent, departs, stopped";
    QTest::newRow("hub update not an object")
        << QByteArray(R"({"hubs":[{"id":"a","mac":"m","firmwareUpdate":true}]})")
        << "hubs[0].firmwareUpdate must be an object";
    QTest::newRow("pedometer update misspelt") << QByteArray(R"({"hubs":[],
        "pedometers":[{"deviceNumber":1,"firmwareUpdate":{"outcom":"silent"}}]})")
                                               << "pedometers[0].firmwareUpdate.outcom is not a known field";
    // At least one progress report is needed, so 0 is out of range.
    QTest::newRow("pedometer update without reports") << QByteArray(R"({"hubs":[],
        "pedometers":[{"deviceNumber":1,"firmwareUpdate":{"progressReports":0}}]})")
                                                      << "pedometers[0].firmwareUpdate.progressReports must lie";
}

void TestScenario::oddHubValuesArePlayedAsGiven()
{
    // The edge cases of the hub manager need hubs it turns away, so the scenario takes them.
    const auto parsed = HubScenario::parse(QByteArray(
        R"({"hubs":[{"id":"a","mac":"m","hardwareType":7,"firmware":"0.0.0","ip":"10.0.0"}]})"));
    QVERIFY2(parsed.scenario, qPrintable(parsed.error));
    QCOMPARE(parsed.scenario->hubs.first().setup.hardwareType, 7);
    QCOMPARE(parsed.scenario->hubs.first().setup.firmwareVersion, QStringLiteral("0.0.0"));
    // The address has only three parts and is kept as text, without a check of its form.
    QCOMPARE(parsed.scenario->hubs.first().setup.ipAddress, QStringLiteral("10.0.0"));
}

void TestScenario::malformedScenarioRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const auto loaded = HubScenario::parse(json);
    // A refused scenario comes back empty, not half filled, with the reason in the error.
    QVERIFY(!loaded.scenario);
    QVERIFY2(loaded.error.contains(message), qPrintable(loaded.error));
}

void TestScenario::unusableFileGivesMessageAndNoHub_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::newRow("malformed") << QByteArray("{\"hubs\": 3}") << "file";
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end. The 12 bytes include the closing zero of the literal.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe garbage", 12) << "file";
    // 4194305 bytes, one more than 4 MB.
    QTest::newRow("larger than the limit") << QByteArray(4 * 1024 * 1024 + 1, ' ') << "file";
    QTest::newRow("missing file") << QByteArray() << "missing";
    // Neither has a size; one never ends, the other never opens without a writer.
    QTest::newRow("endless device") << QByteArray() << "/dev/zero";
    // Opening such a pipe for reading would block until a writer comes, so a plain open would hang
    // the test.
    QTest::newRow("pipe without a writer") << QByteArray() << "fifo";
    QTest::newRow("folder") << QByteArray() << "folder";
}

void TestScenario::unusableFileGivesMessageAndNoHub()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    // This file is not created. "missing" uses the path as it is, and "fifo" puts a pipe there.
    QString path = QDir(m_env->root()).filePath(QStringLiteral("none.json"));
    // For the device case none of the names match, and the kind is itself the path.
    if (kind == QLatin1String("file"))
        path = writeFile(content);
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        path = m_env->root();
    else if (kind != QLatin1String("missing"))
        path = kind;
    // The path has to be set before monitoring starts, since the start picks the simulation by it.
    // It is unset right afterwards, so that later tests do not start one.
    qputenv(HubSimulation::kEnvironmentVariable, path.toUtf8());
    auto& connector = KYTHardwareConnector::sharedConnector();
    connector.startMonitoringServices(2);
    qunsetenv(HubSimulation::kEnvironmentVariable);

    QVERIFY(!connector.backend());
    QVERIFY(!connector.isSimulated());
    // Exactly one line: the user is told once, and it says both which file failed and what follows
    // from that.
    QCOMPARE(m_env->systemLogLines.size(), 1);
    QVERIFY(m_env->systemLogLines[0].startsWith(QStringLiteral("Hub simulation: the scenario file")));
    QVERIFY(m_env->systemLogLines[0].endsWith(QStringLiteral("No hub is simulated.")));
    // A minute of simulated time shows that no hub turns up late either.
    m_env->scheduler.advanceSeconds(60);
    QVERIFY(connector.zoppWhitelist().isEmpty());
}

void TestScenario::usableFileStartsTheSimulatedHub()
{
    const QString path = writeFile(R"({"hubs":[{"id":"a","mac":"00:11","attachAt":2.0}]})");
    qputenv(HubSimulation::kEnvironmentVariable, path.toUtf8());
    auto& connector = KYTHardwareConnector::sharedConnector();
    QList<qint64> states;
    // The observer is added before the start, so that no state change can be missed.
    connector.addZoppStateChangeObserver(this, [&states](const ZoppPtr&, qint64 state) { states << state; });
    connector.startMonitoringServices(2);
    qunsetenv(HubSimulation::kEnvironmentVariable);

    QVERIFY(connector.isSimulated());
    QVERIFY(m_env->systemLogLines.join('\n').contains(QStringLiteral("the hub is simulated")));
    // 0.1 seconds before the hub is due nothing may have been reported; at 2.1 seconds there must
    // be exactly one change.
    m_env->scheduler.advanceSeconds(1.9);
    QVERIFY(states.isEmpty());
    m_env->scheduler.advanceSeconds(0.2);
    QCOMPARE(states, (QList<qint64>{2}));
    // The start of monitoring is the first thing in the journal, at time 0, with the argument it
    // was given.
    QCOMPARE(HubSimulation::running()->journal().first(), QStringLiteral("0.000 connector startMonitoring 2"));
}

void TestScenario::changesApplyFromTheirMoment()
{
    const auto loaded = HubScenario::parse(R"({"hubs":[{"id":"a","mac":"m","attachAt":null}],
        "pedometers":[{"deviceNumber":7,"hubs":["a"],"appearAt":1,"interval":0,
                       "changes":[{"at":5,"hardwareError":true,"steps":12}]}]})");
    QVERIFY2(loaded.scenario, qPrintable(loaded.error));
    HubSimulator simulator(KYTHardwareConnector::sharedConnector());
    KYTPedometerConnectionPtr added;
    KYTHardwareConnector::sharedConnector().addSensorStateChangeObserver(
        this, [&added](const KYTSensorConnectionPtr& c, qint64 state) {
            // The observer hears of several states and keeps the connection only for state 1. It
            // arrives as the general sensor type, so a cast is needed to reach the pedometer.
            if (state == 1)
                added = std::dynamic_pointer_cast<KYTPedometerConnection>(c);
        });
    simulator.play(*loaded.scenario);
    // Exactly the moment given by appearAt, which shows that an event due at the current time has
    // run when advanceSeconds() returns.
    m_env->scheduler.advanceSeconds(1.0);
    QVERIFY(added);
    QCOMPARE(simulator.setup(added).hardwareError, false);
    // 1 + 4 = 5 seconds since the start, when the change is due. A change given relative to the
    // appearance would come only at 6.
    m_env->scheduler.advanceSeconds(4.0);
    QCOMPARE(simulator.setup(added).hardwareError, true);
    // A change sets only the fields it names: steps and error are new, and the device number stays
    // 7.
    QCOMPARE(simulator.setup(added).steps, 12);
    QCOMPARE(added->deviceNumber(), qint64(7));
}

void TestScenario::buttonPressSendsAgainAfterAStopBeacon()
{
    const auto loaded = HubScenario::parse(R"({"hubs":[{"id":"a","mac":"m","attachAt":null}],
        "pedometers":[{"deviceNumber":7,"hubs":["a"],"interval":1,"losesNumberChangeAcknowledgement":true,
                       "changes":[{"at":5,"pressButton":true,"ignoresNumberChange":true}]}]})");
    QVERIFY2(loaded.scenario, qPrintable(loaded.error));
    HubSimulator simulator(KYTHardwareConnector::sharedConnector());
    KYTPedometerConnectionPtr added;
    KYTHardwareConnector::sharedConnector().addSensorStateChangeObserver(
        this, [&added](const KYTSensorConnectionPtr& c, qint64 state) {
            if (state == 1)
                added = std::dynamic_pointer_cast<KYTPedometerConnection>(c);
        });
    simulator.play(*loaded.scenario);
    m_env->scheduler.advanceSeconds(1.0);
    QVERIFY(added);
    QVERIFY(simulator.setup(added).losesNumberChangeAcknowledgement);
    // The stop command must silence the pedometer first; otherwise the check after the button
    // press would prove nothing.
    added->sendCommand(KYTSensorCmdKeyStopBeaconing, {}, KYTSensorCommandSettings::defaultSettings(), {});
    QVERIFY(!simulator.isTransmitting(added));
    // The clock goes from 1.0 to 5.5, past the change at 5. The button press starts the sending
    // again, and the same change also sets ignoresNumberChange.
    m_env->scheduler.advanceSeconds(4.5);
    QVERIFY(simulator.isTransmitting(added));
    QVERIFY(simulator.setup(added).ignoresNumberChange);

    const auto numbering = HubScenario::load(QStringLiteral(VARNIX_SOURCE_DIR "/resources/scenarios/numbering.json"));
    QVERIFY2(numbering.scenario, qPrintable(numbering.error));
    // value() gives a default entry when the list is too short, so a changed example file fails
    // this check and does not crash the test.
    QVERIFY(numbering.scenario->pedometers.value(0).changes.value(0).pressButton);
}

void TestScenario::answersWaitAtTheModalGate()
{
    HubSimulator simulator(KYTHardwareConnector::sharedConnector());
    QList<qint64> states;
    KYTHardwareConnector::sharedConnector().addZoppStateChangeObserver(
        this, [&states](const ZoppPtr&, qint64 state) { states << state; });
    const auto zopp = simulator.addHub({});
    {
        // While this object lives, the gate holds answers back as an open modal dialog would.
        ModalScope modal(m_env->scheduler.gate());
        simulator.attach(zopp, 1.0);
        // The attachment was due after 1 second, so by now only the gate can be holding it.
        m_env->scheduler.advanceSeconds(2.0);
        QVERIFY(states.isEmpty());
    }
    // The clock has not moved since. Closing the scope alone delivers what was held, once and not
    // twice.
    QCOMPARE(states, (QList<qint64>{2}));
}

void TestScenario::journalListsRequestsWithTheirTime()
{
    HubSimulator simulator(KYTHardwareConnector::sharedConnector());
    HubSimulator::HubSetup setup;
    // The id is what names the hub in the journal lines below.
    setup.id = QStringLiteral("net");
    setup.ipAddress = QStringLiteral("192.168.1.10");
    const auto zopp = simulator.addHub(setup);
    // An uneven start time, so that the journal's time can be told from the default 0.000.
    m_env->scheduler.advanceSeconds(1.25);
    zopp->openControlSession();
    // Both callbacks are null, so the outcome is read from the radio itself.
    zopp->radios()[1]->configureRadioWithMode(4, nullptr, nullptr);
    // The requests take effect after some time; the hub's state is looked at only once a second
    // has passed.
    m_env->scheduler.advanceSeconds(1.0);
    QCOMPARE(zopp->controlled(), true);
    QCOMPARE(zopp->radios()[1]->mode(), 4);
    // The lines carry the time of the request and not that of its effect, and the effects add no
    // lines of their own.
    QCOMPARE(simulator.journal(),
             (QStringList{"1.250 net openControlSession", "1.250 net radio 1 configureRadioWithMode 4"}));
}

void TestScenario::firmwareUpdateScripts()
{
    // Every value differs from its neighbours, so that two fields mixed up by the parser would
    // show.
    const auto loaded = HubScenario::parse(R"({"hubs":[{"id":"a","mac":"m","firmware":"5.4.30",
        "firmwareUpdate":{"outcome":"failure","progressReports":3,"failureAfterFinishing":2,
                          "restarts":false,"restartGoneAfter":4,"restartBackAfter":6}}],
        "pedometers":[{"deviceNumber":9,"firmwareUpdate":{"outcome":"noConfirmation",
                       "entersUpdateMode":false,"connectionAfter":2.5,"rssi":-12,
                       "distressAsFirmwareConnection":true}}]})");
    QVERIFY2(loaded.scenario, qPrintable(loaded.error));
    const auto& hub = loaded.scenario->hubs[0].setup.firmwareUpdate;
    QCOMPARE(hub.outcome, HubSimulator::HubSetup::FirmwareUpdate::Outcome::Failure);
    QCOMPARE(hub.progressReports, 3);
    // The JSON holds the whole number 2, which is accepted for a time in seconds. The field is
    // optional, so a script can leave it out.
    QCOMPARE(hub.failureAfterFinishing, std::optional<double>(2.0));
    QVERIFY(!hub.restarts);
    // The restart times are read and kept even though "restarts" is false.
    QCOMPARE(hub.restartGoneAfter, 4.0);
    QCOMPARE(hub.restartBackAfter, 6.0);
    const auto& pedometer = loaded.scenario->pedometers[0].setup.firmwareUpdate;
    // Pedometers have their own set of outcomes: noConfirmation is not among those a hub accepts.
    QCOMPARE(pedometer.outcome, HubSimulator::PedometerSetup::FirmwareUpdate::Outcome::NoConfirmation);
    QVERIFY(!pedometer.entersUpdateMode);
    QCOMPARE(pedometer.connectionAfter, 2.5);
    QCOMPARE(pedometer.rssi, qint64(-12));
    QVERIFY(pedometer.distressAsFirmwareConnection);

    const auto example =
        HubScenario::load(QStringLiteral(VARNIX_SOURCE_DIR "/resources/scenarios/firmware-update.json"));
    // Only that the shipped file loads is checked, so its content can change freely within the
    // format.
    QVERIFY2(example.scenario, qPrintable(example.error));
}

QTEST_GUILESS_MAIN(TestScenario)
#include "tst_scenario.moc"
