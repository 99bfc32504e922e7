/*
 * Plays the example scenario through a fresh fixture for a given number of virtual seconds and
 * hands back what was recorded. One test checks the pairing and the delivered readings after 30
 * seconds, the other plays 60 seconds twice and compares the results. Each play builds its own
 * fixture, so runs share no hub state.
 */
#include "HubTestFixture.h"

#include "HubScenario.h"
#include "KytConstants.h"

#include <QtTest>

// The example scenario played against the hub manager on the virtual clock.
class TestGatewayScenario : public QObject {
    Q_OBJECT

private slots:
    void exampleScenarioPairsAndDelivers();
    void twoRunsSendTheSameCommands();

private:
    struct Run {
        QStringList journal;
        QStringList console;
        QList<qint64> hubCounts;
        QList<qint64> usersDelivered;
    };
    static Run play(double seconds);
};

TestGatewayScenario::Run TestGatewayScenario::play(double seconds)
{
    Run run;
    HubTestFixture f;
    // A scenario that does not load gives back an empty Run, which the checks in both tests then
    // reject.
    const auto loaded = HubScenario::load(QStringLiteral(VARNIX_SOURCE_DIR "/resources/scenarios/example.json"));
    if (!loaded.scenario)
        return run;
    auto& manager = f.manager();
    int key = 0;
    // Observers are added before play starts, so early reports are caught. They write into run by
    // reference; run is declared before the fixture and therefore outlives it.
    manager.addPairedZoppObserver(&key, [&run](qint64 n) { run.hubCounts << n; });
    manager.addSensorDataObserver(&key, [&run](const KYTPedometerConnectionPtr&, const KYTPedometerDataPtr&,
                                               qint64 userId, qint64) { run.usersDelivered << userId; });
    f.sim().play(*loaded.scenario);
    f.advance(seconds);
    run.journal = f.sim().journal();
    run.console = f.env.consoleLines;
    return run;
}

void TestGatewayScenario::exampleScenarioPairsAndDelivers()
{
    const Run run = play(30.0);
    // The hub arrives with the wrong channels, is set, restarts and is paired.
    QCOMPARE(run.journal.filter("updateZoppConfig 1 channels 50,25").size(), 1);
    QVERIFY(run.hubCounts.contains(1));
    QVERIFY(run.console.filter("Adding HUB to Whitelist").size() >= 2);
    // All three pedometers reach the observers; the one with a hardware error after a re-read.
    QVERIFY(run.usersDelivered.contains(1));
    QVERIFY(run.usersDelivered.contains(2));
    QVERIFY(run.usersDelivered.contains(3));
    QCOMPARE(run.journal.filter("pedometer 30003 ReReadPedometerData").size(), 1);
    QVERIFY(run.journal.filter("pedometer 30001 ReReadPedometerData").isEmpty());
    // A filter given a plain string looks for a substring, so the carets and dots are literal
    // characters, not a pattern.
    QVERIFY(run.console.filter("^^^^^ Found Hardware Error.... RE_READ: Device: 30003 - 3").size() == 1);
}

void TestGatewayScenario::twoRunsSendTheSameCommands()
{
    const Run first = play(60.0);
    const Run second = play(60.0);
    // Two empty journals would compare equal, so this makes sure that something was played.
    QVERIFY(first.journal.size() > 10);
    QCOMPARE(first.journal, second.journal);
    QCOMPARE(first.usersDelivered, second.usersDelivered);
}

QTEST_GUILESS_MAIN(TestGatewayScenario)
#include "tst_gatewayscenario.moc"
