#include "QtScheduler.h"

#include <QtTest>

// The production scheduler on the real event loop: only behaviour, never speed.
class QtSchedulerTest : public QObject {
    Q_OBJECT
private slots:
    void heldTimerFiresOnceWhenGateOpens();
    void delayIsNotHeld();
};

void QtSchedulerTest::heldTimerFiresOnceWhenGateOpens()
{
    QtScheduler scheduler;
    int fired = 0;
    scheduler.timer(Scheduler::Duration(5), [&] { ++fired; }, true);
    scheduler.gate().enter();
    QTest::qWait(100);
    QCOMPARE(fired, 0);
    scheduler.gate().leave();
    QCOMPARE(fired, 1);
    QTRY_VERIFY(fired >= 2);
}

void QtSchedulerTest::delayIsNotHeld()
{
    QtScheduler scheduler;
    bool ran = false;
    ModalScope hold(scheduler.gate());
    scheduler.after(Scheduler::Duration(5), [&] { ran = true; });
    QTRY_VERIFY(ran);
}

QTEST_GUILESS_MAIN(QtSchedulerTest)
#include "tst_qtscheduler.moc"
