/*
 * Checks how readers are found, announced, polled and dropped by ZentoUsbManager on a simulated
 * bus. Bench holds the scheduler, the bus and the manager; a test changes the bus, advances the
 * scheduler and looks at what the observers, the delegate or the device list received. Two rhythms
 * matter for the time steps: a look at the bus about once a second finds new and missing readers,
 * and a poll every 10 ms fetches input. Nothing is found until startMonitoring() has succeeded and
 * the scheduler has run.
 */
#include "RecordingReaderDelegate.h"
#include "ZentoUsbManager.h"

#include "SimulatedHidBackend.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <memory>

namespace {
// A manager over a simulated bus; the bus stays reachable for the test.
struct Bench {
    // Declared first and so destroyed last: the manager goes before the scheduler and the console
    // it used.
    TestEnvironment env;
    // Points into the backend that the manager owns, so it must not be used once the manager is
    // gone.
    SimulatedHidBackend* bus;
    std::unique_ptr<ZentoUsbManager> manager;

    Bench()
    {
        // The pointer has to be taken before the move, which leaves backend empty.
        auto backend = std::make_unique<SimulatedHidBackend>();
        bus = backend.get();
        manager = std::make_unique<ZentoUsbManager>(std::move(backend));
    }
    // The line break between entries keeps a search text from matching across two of them.
    QString console() const { return env.consoleLines.join('\n'); }
};

QString stateText(ZentoUsbReaderState state)
{
    return state == ZentoUsbReaderState::connected ? QStringLiteral("connected") : QStringLiteral("disconnected");
}
}

class ZentoUsbManagerTest : public QObject {
    Q_OBJECT
private slots:
    void startLogsAndAnnouncesFromTheEventLoop();
    void startFailsWhenTheHidLayerDoesNot();
    void onlyZentoReadersAreListed();
    void attachAndDetachReachEveryObserverInOrder();
    void secondRegistrationKeepsTheFirstCallback();
    void destroyedObserverIsDroppedAndNeverCalled();
    void removeConnectivityDropsTheObserver();
    void refusedOpenIsLoggedOncePerPath();
    void readErrorCountsAsRemoval();
    void inputIsPolledEvery10ms();
    void modalGateHoldsReaderInput();
    void removedReaderLivesWhileHeld();
};

void ZentoUsbManagerTest::startLogsAndAnnouncesFromTheEventLoop()
{
    Bench bench;
    bench.bus->plug("/dev/hidraw1");
    // Created after the bench and so destroyed before it. The manager outlives its observers in
    // these tests and has to cope with that.
    QObject observer;
    QStringList seen;
    bench.manager->addConnectionObserver(&observer, [&](const ReaderPtr& reader, ZentoUsbReaderState state) {
        seen << QString::fromLatin1(reader->devicePath()) + " " + stateText(state);
    });
    QVERIFY(bench.manager->startMonitoring());
    QVERIFY(bench.console().contains(QStringLiteral("[startMonitoring(vid:pid:)]: Varnix: USB Monitoring Initializing")));
    // Readers already plugged in are told of from the event loop, not from inside the call.
    QVERIFY(seen.isEmpty());
    QVERIFY(bench.manager->devices().isEmpty());
    // Runs what is already due without moving time, which is enough for the first look at the bus.
    bench.env.scheduler.runDue();
    QCOMPARE(seen, QStringList{"/dev/hidraw1 connected"});
    QCOMPARE(bench.manager->devices().size(), 1);
}

void ZentoUsbManagerTest::startFailsWhenTheHidLayerDoesNot()
{
    Bench bench;
    bench.bus->setInitializeFails(true);
    // A reader that would match is present, so the empty list further down is due to the failed
    // start and not to an empty bus.
    bench.bus->plug("/dev/hidraw1");
    QVERIFY(!bench.manager->startMonitoring());
    QVERIFY(!bench.console().contains(QStringLiteral("USB Monitoring Initializing")));
    // Three seconds would cover several looks at the bus; a failed start must not leave any
    // scheduled.
    bench.env.scheduler.advanceSeconds(3);
    QVERIFY(bench.manager->devices().isEmpty());
}

void ZentoUsbManagerTest::onlyZentoReadersAreListed()
{
    Bench bench;
    // The first device matches in both numbers, the second differs in the product and the third in
    // the vendor, so each number is shown to be checked by itself.
    bench.bus->plug("/dev/hidraw1", 0x1164, 0x451C);
    bench.bus->plug("/dev/hidraw2", 0x1164, 0x4520);
    bench.bus->plug("/dev/hidraw3", 0x046D, 0x451C);
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    QCOMPARE(bench.manager->devices().size(), 1);
    QCOMPARE(bench.manager->devices().first()->devicePath(), QByteArray("/dev/hidraw1"));
}

void ZentoUsbManagerTest::attachAndDetachReachEveryObserverInOrder()
{
    Bench bench;
    QObject first, second;
    QStringList seen;
    bench.manager->addConnectionObserver(&first, [&](const ReaderPtr& r, ZentoUsbReaderState s) {
        seen << "first " + QString::fromLatin1(r->devicePath()) + " " + stateText(s);
    });
    bench.manager->addConnectionObserver(&second, [&](const ReaderPtr& r, ZentoUsbReaderState s) {
        seen << "second " + QString::fromLatin1(r->devicePath()) + " " + stateText(s);
        // An observer that recounts sees the list as it now is.
        seen << QStringLiteral("count %1").arg(bench.manager->devices().size());
    });
    // Monitoring starts on an empty bus, so each announcement below stems from a later look at the
    // bus and none from the start.
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    bench.bus->plug("/dev/hidraw4");
    // One second brings the next look at the bus. Each change gets its own, so the announcements
    // cannot mix.
    bench.env.scheduler.advanceSeconds(1.0);
    bench.bus->plug("/dev/hidraw5");
    bench.env.scheduler.advanceSeconds(1.0);
    bench.bus->unplug("/dev/hidraw4");
    bench.env.scheduler.advanceSeconds(1.0);
    QCOMPARE(seen, (QStringList{"first /dev/hidraw4 connected", "second /dev/hidraw4 connected", "count 1",
                                "first /dev/hidraw5 connected", "second /dev/hidraw5 connected", "count 2",
                                "first /dev/hidraw4 disconnected", "second /dev/hidraw4 disconnected",
                                "count 1"}));
    // The reader that stayed is still listed: the removal took out hidraw4 by its path and not
    // merely the last entry.
    QCOMPARE(bench.manager->devices().first()->devicePath(), QByteArray("/dev/hidraw5"));
}

void ZentoUsbManagerTest::secondRegistrationKeepsTheFirstCallback()
{
    Bench bench;
    QObject observer;
    QStringList seen;
    bench.manager->addConnectionObserver(&observer, [&](const ReaderPtr&, ZentoUsbReaderState) { seen << "first"; });
    bench.manager->addConnectionObserver(&observer, [&](const ReaderPtr&, ZentoUsbReaderState) { seen << "second"; });
    // Registrations go by the observer object, so the second call adds nothing and its callback is
    // discarded.
    QCOMPARE(bench.manager->connectionObserverCount(), 1);
    bench.bus->plug("/dev/hidraw1");
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    QCOMPARE(seen, QStringList{"first"});
}

void ZentoUsbManagerTest::destroyedObserverIsDroppedAndNeverCalled()
{
    Bench bench;
    QStringList seen;
    auto gone = std::make_unique<QObject>();
    QObject staying;
    bench.manager->addConnectionObserver(gone.get(), [&](const ReaderPtr&, ZentoUsbReaderState) { seen << "gone"; });
    bench.manager->addConnectionObserver(&staying, [&](const ReaderPtr&, ZentoUsbReaderState) { seen << "staying"; });
    gone.reset();
    // Destroying an observer does not shorten the list by itself. The dead entry is still counted
    // here and is gone once the first announcement has been made.
    QCOMPARE(bench.manager->connectionObserverCount(), 2);
    bench.bus->plug("/dev/hidraw1");
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    QCOMPARE(seen, QStringList{"staying"});
    QCOMPARE(bench.manager->connectionObserverCount(), 1);
}

void ZentoUsbManagerTest::removeConnectivityDropsTheObserver()
{
    Bench bench;
    QStringList seen;
    QObject a, b;
    bench.manager->addConnectionObserver(&a, [&](const ReaderPtr&, ZentoUsbReaderState) { seen << "a"; });
    bench.manager->addConnectionObserver(&b, [&](const ReaderPtr&, ZentoUsbReaderState) { seen << "b"; });
    // Only the entry of a goes; b keeps its place, and after registering again a is called behind
    // it.
    bench.manager->removeConnectivityWithObserver(&a);
    QCOMPARE(bench.manager->connectionObserverCount(), 1);
    // After removal the observer may register again, with a new callback.
    bench.manager->addConnectionObserver(&a, [&](const ReaderPtr&, ZentoUsbReaderState) { seen << "a again"; });
    bench.bus->plug("/dev/hidraw1");
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    QCOMPARE(seen, (QStringList{"b", "a again"}));
}

void ZentoUsbManagerTest::refusedOpenIsLoggedOncePerPath()
{
    Bench bench;
    QObject observer;
    int calls = 0;
    bench.manager->addConnectionObserver(&observer, [&](const ReaderPtr&, ZentoUsbReaderState) { ++calls; });
    bench.bus->plug("/dev/hidraw9");
    // Refused before monitoring starts, so even the first attempt to open the reader fails.
    bench.bus->refuseOpen("/dev/hidraw9", QStringLiteral("Permission denied"));
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.advanceSeconds(3.5);
    // Shows that the open is tried again at each look; the single log line below is thus a matter
    // of remembering the path, not of giving up.
    QVERIFY(bench.bus->openAttempts() >= 3);
    const QStringList lines = bench.env.consoleLines.filter(QStringLiteral("could not be opened"));
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains(QStringLiteral("/dev/hidraw9")));
    QVERIFY(lines.first().contains(QStringLiteral("Permission denied")));
    QVERIFY(bench.manager->unopenedDevicePaths().contains("/dev/hidraw9"));
    // A reader that cannot be opened is neither announced nor listed.
    QCOMPARE(calls, 0);
    QVERIFY(bench.manager->devices().isEmpty());

    // Once the permission is there the reader is taken up at the next look.
    bench.bus->allowOpen("/dev/hidraw9");
    // The successful open also takes the path off the unopened list.
    bench.env.scheduler.advanceSeconds(1.0);
    QCOMPARE(calls, 1);
    QVERIFY(bench.manager->unopenedDevicePaths().isEmpty());
}

void ZentoUsbManagerTest::readErrorCountsAsRemoval()
{
    Bench bench;
    QObject observer;
    QStringList seen;
    bench.manager->addConnectionObserver(&observer, [&](const ReaderPtr&, ZentoUsbReaderState s) { seen << stateText(s); });
    auto device = bench.bus->plug("/dev/hidraw1");
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    // The handle fails before the next enumeration could notice the device is gone.
    device->unplug();
    // One poll interval, far short of the second between two looks at the bus. The disconnection
    // can therefore only come from the failed read.
    bench.env.scheduler.advance(Scheduler::Duration(10));
    QCOMPARE(seen, (QStringList{"connected", "disconnected"}));
    QVERIFY(bench.manager->devices().isEmpty());
}

void ZentoUsbManagerTest::inputIsPolledEvery10ms()
{
    Bench bench;
    auto device = bench.bus->plug("/dev/hidraw1");
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    RecordingReaderDelegate delegate;
    bench.manager->devices().first()->setDelegate(&delegate);
    // An empty block will do, as just the link is looked at and no data is requested.
    device->placePedometer(321, 4, QByteArray());
    // The poll is due exactly 10 ms after the reader was taken up: nothing may arrive at 9 ms, and
    // the link must be there one millisecond later.
    bench.env.scheduler.advance(Scheduler::Duration(9));
    QVERIFY(delegate.calls.isEmpty());
    bench.env.scheduler.advance(Scheduler::Duration(1));
    QCOMPARE(delegate.calls, QStringList{"linked spm=4 user=321"});
}

void ZentoUsbManagerTest::modalGateHoldsReaderInput()
{
    Bench bench;
    auto device = bench.bus->plug("/dev/hidraw1");
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    RecordingReaderDelegate delegate;
    bench.manager->devices().first()->setDelegate(&delegate);
    {
        // Holds the gate closed until the end of the inner block, as an open modal dialog would.
        ModalScope modal(bench.env.scheduler.gate());
        device->placePedometer(321, 4, QByteArray());
        bench.bus->plug("/dev/hidraw2");
        // Enough for many polls and for a look at the bus that would find the second reader, yet
        // neither may get through.
        bench.env.scheduler.advanceSeconds(2.0);
        QVERIFY(delegate.calls.isEmpty());
        QCOMPARE(bench.manager->devices().size(), 1);
    }
    // Time is not advanced after the block. The end of the scope alone lets the held poll and the
    // held look at the bus run.
    QCOMPARE(delegate.calls, QStringList{"linked spm=4 user=321"});
    QCOMPARE(bench.manager->devices().size(), 2);
}

void ZentoUsbManagerTest::removedReaderLivesWhileHeld()
{
    Bench bench;
    QObject observer;
    // Once the manager has dropped the reader from its list, this pointer keeps the object alive.
    ReaderPtr kept;
    bench.manager->addConnectionObserver(&observer, [&](const ReaderPtr& r, ZentoUsbReaderState s) {
        if (s == ZentoUsbReaderState::disconnected)
            kept = r;
    });
    auto device = bench.bus->plug("/dev/hidraw1");
    QVERIFY(bench.manager->startMonitoring());
    bench.env.scheduler.runDue();
    bench.bus->unplug("/dev/hidraw1");
    bench.env.scheduler.advanceSeconds(1.0);
    QVERIFY(kept);
    // Closed: the reader sends nothing more, and nothing breaks when asked to.
    QCOMPARE(kept->device(), nullptr);
    kept->sendEndLink(false);
    QVERIFY(kept->pollInput());
}

// These tests need no windows, so a main function with a plain core application is enough.
QTEST_GUILESS_MAIN(ZentoUsbManagerTest)
#include "tst_zentousbmanager.moc"
