/*
 * Checks that a simulated reader is switched on by an environment variable. The variable's text is
 * parsed into pedometer numbers, the resulting backend goes into a ZentoUsbManager, and advancing
 * the test scheduler makes the links reach a recording delegate without real waiting.
 */
#include "RecordingReaderDelegate.h"
#include "ZentoReaderSimulation.h"
#include "ZentoUsbManager.h"

#include "TestEnvironment.h"

#include <QtTest>

class ZentoReaderSimulationTest : public QObject {
    Q_OBJECT
private slots:
    void nothingWithoutTheVariable();
    void oneReaderAndItsPedometersInTurn();
    void emptySettingKeepsTheUsbBus();
};

void ZentoReaderSimulationTest::nothingWithoutTheVariable()
{
    qunsetenv(ZentoReaderSimulation::environmentVariable);
    QVERIFY(!ZentoReaderSimulation::fromEnvironment());
}

void ZentoReaderSimulationTest::oneReaderAndItsPedometersInTurn()
{
    TestEnvironment env;
    qputenv(ZentoReaderSimulation::environmentVariable, "4321, 17,x,1000000");
    auto simulation = ZentoReaderSimulation::fromEnvironment();
    // The variable belongs to the whole process, so it is cleared as soon as it has been read.
    qunsetenv(ZentoReaderSimulation::environmentVariable);
    QVERIFY(simulation);
    // Numbers that a reader cannot report are left out.
    QCOMPARE(simulation->pedometers(), (QList<qint64>{4321, 17}));
    QVERIFY(env.consoleLines.join('\n').contains(QStringLiteral("Zento USB reader is simulated")));
    // Each entry left out is named.
    QVERIFY(env.hasConsoleLine(QStringLiteral("\"x\" is ignored")));
    QVERIFY(env.hasConsoleLine(QStringLiteral("\"1000000\" is ignored")));

    ZentoUsbManager manager(simulation->takeBackend());
    QVERIFY(manager.startMonitoring());
    simulation->start();
    env.scheduler.runDue();
    QCOMPARE(manager.devices().size(), 1);
    RecordingReaderDelegate delegate;
    manager.devices().first()->setDelegate(&delegate);
    // The delegate has to be in place before time moves on. Three links fit into 15.05 s, and the
    // third is 4321 again because the two numbers start over.
    env.scheduler.advanceSeconds(15.05);
    QCOMPARE(delegate.calls, (QStringList{"linked spm=3 user=4321", "linked spm=3 user=17", "linked spm=3 user=4321"}));
}

void ZentoReaderSimulationTest::emptySettingKeepsTheUsbBus()
{
    TestEnvironment env;
    // A lone space counts as empty: it gives no simulation, but it is logged.
    qputenv(ZentoReaderSimulation::environmentVariable, " ");
    auto simulation = ZentoReaderSimulation::fromEnvironment();
    qunsetenv(ZentoReaderSimulation::environmentVariable);
    QVERIFY(!simulation);
    QVERIFY(env.hasConsoleLine(QStringLiteral("is empty; the USB bus is used")));
}

QTEST_GUILESS_MAIN(ZentoReaderSimulationTest)
#include "tst_zentoreadersimulation.moc"
