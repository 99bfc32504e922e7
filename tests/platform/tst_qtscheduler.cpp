/*
 * Runs QtScheduler on Qt's event loop and checks when its work fires around a held gate and after
 * a cancel. Waits are real time, so the checks are on counts and not on exact moments.
 */
#include "QtScheduler.h"

#include <QtTest>

// The production scheduler on the real event loop: only behaviour, never speed.
class QtSchedulerTest : public QObject {
    Q_OBJECT
private slots:
    void heldTimerFiresOnceWhenGateOpens();
    void delayIsNotHeld();
    void workMayCancelItsOwnTimer_data();
    void workMayCancelItsOwnTimer();
};

void QtSchedulerTest::heldTimerFiresOnceWhenGateOpens()
{
    QtScheduler scheduler;
    int fired = 0;
    scheduler.timer(Scheduler::Duration(5), [&] { ++fired; }, true);
    scheduler.gate().enter();
    QTest::qWait(100);
    QCOMPARE(fired, 0);
    // Leaving the gate runs the held work before it returns: exactly one call, however many
    // periods passed during the wait.
    scheduler.gate().leave();
    QCOMPARE(fired, 1);
    QTRY_VERIFY(fired >= 2);
}

void QtSchedulerTest::delayIsNotHeld()
{
    QtScheduler scheduler;
    bool ran = false;
    // Holds the gate to the end of the test, so `ran` can only turn true if delays pass it by.
    ModalScope hold(scheduler.gate());
    scheduler.after(Scheduler::Duration(5), [&] { ran = true; });
    QTRY_VERIFY(ran);
}

void QtSchedulerTest::workMayCancelItsOwnTimer_data()
{
    QTest::addColumn<bool>("repeats");
    QTest::newRow("repeating timer") << true;
    QTest::newRow("one-shot timer") << false;
}

void QtSchedulerTest::workMayCancelItsOwnTimer()
{
    QFETCH(bool, repeats);
    QtScheduler scheduler;
    int fired = 0;
    // Declared ahead of the timer because the work captures it by reference and reads it after
    // timer() has returned.
    TimerId id = 0;
    id = scheduler.timer(Scheduler::Duration(5), [&] {
        ++fired;
        scheduler.cancel(id);
        // A new timer made from the work runs as any other.
        scheduler.after(Scheduler::Duration(1), [&] { ++fired; });
    }, repeats);
    QTRY_COMPARE(fired, 2);
    QTest::qWait(50);
    // One call from the timer and one from the delay; a timer still repeating would push the count
    // past 2 during the wait.
    QCOMPARE(fired, 2);
    QVERIFY(!scheduler.isActive(id));
}

QTEST_GUILESS_MAIN(QtSchedulerTest)
#include "tst_qtscheduler.moc"
