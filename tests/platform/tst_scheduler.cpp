/*
 * Checks timer order, cancelling and the modal gate on a clock that moves only when a test
 * advances it, so results do not depend on real time. Some tests use a bare ManualScheduler or
 * ModalGate; those with alerts use TestEnvironment, whose scripted presenter runs a given block
 * while the alert counts as open.
 */
#include "ManualScheduler.h"
#include "ScriptedAlertPresenter.h"
#include "TestEnvironment.h"

#include <QtTest>

class SchedulerTest : public QObject {
    Q_OBJECT
private slots:
    void firesInDueTimeOrder();
    void repeatingTimerAndCancel();
    void gateHoldsTimersWhileModalAlertRuns();
    void gateHoldsNothingForSheets();
    void delaysRunThroughModalAlerts();
    void gateReleasesHeldWorkInOrder();
    void workMayCancelItself();
};

void SchedulerTest::firesInDueTimeOrder()
{
    ManualScheduler clock;
    QStringList order;
    clock.after(seconds(2.0), [&] { order << "b"; });
    clock.timer(seconds(0.5), [&] { order << "a"; }, false);
    clock.after(seconds(2.0), [&] { order << "c"; }); // same due time: order of scheduling
    clock.advanceSeconds(1.9);
    QCOMPARE(order, QStringList{"a"});
    // Lands exactly on 2.0 seconds, so work due at the very end of an advance must run.
    clock.advanceSeconds(0.1);
    QCOMPARE(order, (QStringList{"a", "b", "c"}));
    QCOMPARE(clock.elapsed(), seconds(2.0));
    QCOMPARE(clock.pendingCount(), 0);
}

void SchedulerTest::repeatingTimerAndCancel()
{
    ManualScheduler clock;
    QList<qint64> firedAt;
    const TimerId id = clock.timer(seconds(1.5), [&] { firedAt << clock.elapsed().count(); }, true);
    // One advance passes 1.5, 3.0 and 4.5 seconds; the next firing would be at 6.0. Work sees the
    // clock at its own due time, hence 1500 and not 4600.
    clock.advanceSeconds(4.6);
    QCOMPARE(firedAt, (QList<qint64>{1500, 3000, 4500}));
    clock.cancel(id);
    QVERIFY(!clock.isActive(id));
    clock.advanceSeconds(10);
    QCOMPARE(firedAt.size(), 3);
}

void SchedulerTest::gateHoldsTimersWhileModalAlertRuns()
{
    TestEnvironment env;
    int fired = 0;
    env.scheduler.timer(seconds(1.0), [&] { ++fired; }, true);
    // Set up before runModal, which runs the block while it holds the gate.
    env.alerts.whileModal([&] {
        env.scheduler.advanceSeconds(5.0);
        QCOMPARE(fired, 0); // held while the alert is open
    });
    QCOMPARE(AlertPresenter::shared().runModal({}), int(AlertFirstButton));
    // Released when the alert closes: a held repeating timer fires once, as a run-loop timer does.
    QCOMPARE(fired, 1);
    env.scheduler.advanceSeconds(1.0);
    QCOMPARE(fired, 2);
}

void SchedulerTest::gateHoldsNothingForSheets()
{
    TestEnvironment env;
    int fired = 0;
    env.scheduler.timer(seconds(1.0), [&] { ++fired; }, false);
    // Nothing answers the sheet, so it is still open when the timer falls due.
    AlertPresenter::shared().beginSheet({}, [](int) {});
    QVERIFY(env.alerts.hasOpenSheet());
    env.scheduler.advanceSeconds(1.0);
    QCOMPARE(fired, 1);
}

void SchedulerTest::delaysRunThroughModalAlerts()
{
    TestEnvironment env;
    int delayed = 0;
    env.scheduler.after(seconds(0.2), [&] { ++delayed; });
    env.alerts.whileModal([&] {
        env.scheduler.advanceSeconds(1.0);
        // Checked inside the block: the delay ran during the alert and was not merely released
        // after it.
        QCOMPARE(delayed, 1);
    });
    AlertPresenter::shared().runModal({});
}

void SchedulerTest::gateReleasesHeldWorkInOrder()
{
    ModalGate gate;
    QStringList seen;
    gate.deliver([&] { seen << "now"; });
    {
        // The scope holds the gate until it is destroyed. Holds nest, so work is let go only when
        // the outermost one ends.
        ModalScope outer(gate);
        gate.deliver([&] { seen << "1"; });
        {
            ModalScope inner(gate);
            gate.deliver([&] { seen << "2"; });
        }
        QCOMPARE(seen, QStringList{"now"}); // still held by the outer session
    }
    QCOMPARE(seen, (QStringList{"now", "1", "2"}));
}

void SchedulerTest::workMayCancelItself()
{
    ManualScheduler clock;
    int fired = 0;
    TimerId id = 0;
    // Five periods pass in one advance, so the cancel must take effect before the next repeat.
    id = clock.timer(seconds(1.0), [&] { ++fired; clock.cancel(id); }, true);
    clock.advanceSeconds(5.0);
    QCOMPARE(fired, 1);
}

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
