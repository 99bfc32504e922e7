/*
 * Runs the pedometer set-up screen against a simulated hub and a simulated USB bus, and checks
 * what it shows, which commands it sends and which records it keeps. Bench joins the view to its
 * database, host and hub, while UsbReader adds a wired reader to the same bench. Tests usually
 * pair or plug in hardware, make the view appear, switch writing on and then send a packet or
 * place a pedometer on the reader. Time is simulated, so timers, retries and replies move on when
 * a test advances the scheduler. The hub path and the USB path share the next number and the rule
 * that one change runs at a time, which is why several tests use both.
 */
#include "ManagePedometerView.h"

#include "FakeUpdateSheet.h"
#include "FirmwareFixture.h"
#include "FirmwareResources.h"
#include "HardwareStatus.h"
#include "ManagePedometerPage.h"
#include "PedometerUpdateWindowSheet.h"
#include "ManagedPedometerHeaderText.h"
#include "Pedometer.h"
#include "Strings.h"
#include "UploadFixture.h"

#include "KYTOTAFirmwareConnection.h"
#include "KYTPedometerConnection.h"
#include "SimulatedReader.h"

#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// Expected messages are looked up by key, so the checks do not depend on their wording.
// Placeholders stay in the returned string, and callers fill them with arg().
QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// The set-up screen on a paired simulated hub and a simulated USB bus, over a new database.
struct Bench {
    // Members are constructed in this order and destroyed in reverse. The database needs the
    // environment, the status needs the host and the hub needs the status, so each must stay below
    // what it takes. The view comes after them and is destroyed before them.
    TestEnvironment env;
    UploadDatabase db{env};
    FakeUploadHost host;
    HardwareStatus status{host};
    SimulatedHub hub{status};
    ManagePedometerView view;
    // Not owned. It stays null until the view asks the factory for a sheet, and a second request
    // would replace it. Tests check it for null before relying on it.
    FakeUpdateSheet* sheet = nullptr;

    // The body runs after all members are built, so the view already exists when the host's model
    // is cleared.
    Bench() { host.model = nullptr; }

    bool pair() { return hub.attachAndPair(env.scheduler); }
    // Both steps are needed for a full appearance, in this order. A distress offer is already open
    // after the first one, so a test that looks between the two calls them separately.
    void appear()
    {
        view.viewWillAppear();
        view.viewDidAppear();
    }
    // Call this before the packet or appearance that leads to an offer. The factory captures the
    // bench and is stored in the view, which is itself a member of that bench, so the captured
    // pointer lasts as long as the view.
    void offerFirmware(bool image)
    {
        view.setUpdateSheetFactory([this, image] {
            auto made = std::make_unique<FakeUpdateSheet>(image);
            // The pointer is taken here because the return hands ownership to the caller and
            // leaves the local empty.
            sheet = made.get();
            return made;
        });
    }
    // Moves simulated time without waiting, so a 30 s timer costs a test nothing.
    void advance(double s) { env.scheduler.advanceSeconds(s); }
    // A pedometer the hub hears only when the test makes it send.
    KYTPedometerConnectionPtr pedometer(qint64 deviceNumber, qint64 userId,
                                        std::function<void(HubSimulator::PedometerSetup&)> adjust = {})
    {
        // The number is set before adjust runs, so a test's own adjustment has the last word on
        // each field, the number included.
        const auto connection = hub.addPedometer(deviceNumber, 100, 0, [&](HubSimulator::PedometerSetup& s) {
            s.userId = userId;
            // The default argument is an empty function, and calling an empty std::function
            // throws, hence the check.
            if (adjust)
                adjust(s);
        });
        advance(0.01);
        return connection;
    }
    // Returns a reference, so a test can change a pedometer halfway through, for example to stop
    // it failing commands or to bring it nearer.
    HubSimulator::PedometerSetup& setup(const KYTPedometerConnectionPtr& c) { return hub.simulator->setup(c); }
    // One packet, handled.
    void send(const KYTPedometerConnectionPtr& connection)
    {
        // The 0.01 s lets the packet be handled but is too short for the reply to a number
        // command. After send() the status still says the number will change; the tests advance
        // another 0.1 s to see the result.
        hub.simulator->transmit(connection);
        advance(0.01);
    }
    // The number is entered first, so it is in place when the box goes on. From then on, a hub
    // pedometer held near is given this number.
    void writeOn(qint64 next)
    {
        view.controlTextDidChange(QString::number(next));
        view.assignNextCheckAction(true);
    }
    // Lists what was sent to this device since the start of the test, so the sizes checked are
    // running totals. A command that is retried counts once: after four unanswered tries the list
    // still holds one entry.
    QStringList numberCommands(qint64 deviceNumber) const
    {
        return hub.commandsTo(deviceNumber, KYTSensorCmdKeySetUIDTagSPM);
    }
    QStringList stopBeacons(qint64 deviceNumber) const
    {
        return hub.commandsTo(deviceNumber, KYTSensorCmdKeyStopBeaconing);
    }
    // The database is asked by pedometer number, not by radio device number; null means there is
    // no record.
    bool hasRecord(qint64 number) const
    {
        return Pedometer::getWithPedometerNumber(number) != nullptr;
    }
};

// A Zento reader plugged into the bench's simulated bus.
struct UsbReader {
    // Keeps a reference to the bench, so it must be declared after the bench and not outlive it.
    explicit UsbReader(Bench& bench) : bench(bench)
    {
        device = bench.hub.hid->plug("/dev/hidraw7");
        // The bus is scanned after the plug so that the new device is found, and runDue() then
        // carries out work already due without moving the clock.
        bench.hub.usb.enumerateDevices();
        bench.env.scheduler.runDue();
    }
    // The reader's reports reach the program.
    void poll()
    {
        // One report can make the program send a message whose answer is another report, so a
        // single pass may not finish the exchange. These passes are enough for a whole link, write
        // and read-back without advancing time.
        for (int i = 0; i < 4; ++i)
            bench.hub.usb.pollInput();
    }
    // Puts a pedometer with this number on the reader and runs the exchange. With a reader that
    // answers, the outcome can be checked as soon as this returns; with a silent one, a write
    // stays open.
    void link(qint64 userId)
    {
        device->placePedometer(userId, 3, QByteArray());
        poll();
    }
    // Whether the program sent the end-link message.
    bool linkEnded() const
    {
        // Looks at messages sent since the last clearOutput(). An end-link from an earlier link
        // would also count, so a test that needs a fresh one clears the output first. The size
        // check keeps the second byte from being read in a shorter message.
        const QList<QByteArray> sent = device->messages();
        return std::any_of(sent.cbegin(), sent.cend(),
                           [](const QByteArray& m) { return m.size() >= 2 && quint8(m[1]) == 0x0F; });
    }

    Bench& bench;
    std::shared_ptr<SimulatedReader> device;
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in order. A slot ending in
// _data is not a test itself: it fills the table for the slot of the same name, which then runs
// once per row. Each run builds its own environment, so rows do not inherit the view or timers of
// the row before.
class TestManagePedometer : public QObject {
    Q_OBJECT
private slots:
    void commandValuesSplitTheNumber_data();
    void commandValuesSplitTheNumber();
    void nextNumberIsChecked_data();
    void nextNumberIsChecked();
    void readyDisplayFollowsTheHardware();
    void nearPedometerIsNumberedAndTheNextNumberAdvances();
    void weakFirstReadingAsksToMoveCloser_data();
    void weakFirstReadingAsksToMoveCloser();
    void pendingResetKeepsItsDelay();
    void blockTimerFiresOnceAfterItsTimeout_data();
    void blockTimerFiresOnceAfterItsTimeout();
    void busyPedometerIsIgnored();
    void numberedPedometerOnlyShowsItsNumberWithTheBoxOff();
    void writingStopsAtTheLargestNumber();
    void failedChangeIsSaidAndItsRetrySucceeds();
    void lostAcknowledgementCountsWhenTheNumberShows();
    void changeGuardHoldsAcrossAHubRestart();
    void hardwareIssueAsksForARetry_data();
    void hardwareIssueAsksForARetry();
    void zentoWriteIsConfirmedByItsReadBack();
    void zentoNumberedPedometerWithTheBoxOffOnlyShows();
    void zentoWrongReadBackIsAFailure();
    void zentoUnansweredWriteEndsAfterFourSeconds();
    void zentoBadChecksumReplyIsAFailure();
    void zentoInvalidNextNumberWritesNothing();
    void oneNumberIsNotWrittenTwiceAtOnce();
    void oldFirmwareWithoutAnImageIsSaidOnce();
    void oldFirmwareWithAnImageIsOfferedOnce();
    void updateWindowClosesWhenTheHubGoes();
    void programUpdateWindowIsOpenedWithItsImage_data();
    void programUpdateWindowIsOpenedWithItsImage();
    void distressOfferWithoutAnImageSaysSoAndEnds();
    void distressOfferOpensTheWindowAndEndsWithIt();
    void distressOfferAfterAnotherOfferNamesTheDistressedPedometer();
    void distressOfferWithAnUnusableImageSaysSo();
    void disappearingLetsTheReadersGo();
    void headerNamesWhatIsAttached();
    void pageShowsAndForwards();
};

// The number is split into pairs of decimal digits: H is n / 10000, M is n / 100 % 100 and L is n
// % 100. For 199999 that gives 19, 99 and 99; for 10000 it gives 1, 0 and 0, which shows the carry
// into the top part.
void TestManagePedometer::commandValuesSplitTheNumber_data()
{
    QTest::addColumn<qint64>("next");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QList<int>>("parts"); // UID_H, UID_M, UID_L
    QTest::newRow("1234") << qint64(1234) << 3 << QList<int>{0, 12, 34};
    QTest::newRow("7") << qint64(7) << 1 << QList<int>{0, 0, 7};
    QTest::newRow("10000") << qint64(10000) << 15 << QList<int>{1, 0, 0};
    QTest::newRow("199999") << qint64(199999) << 2 << QList<int>{19, 99, 99};
}

void TestManagePedometer::commandValuesSplitTheNumber()
{
    QFETCH(qint64, next);
    QFETCH(int, tag);
    QFETCH(QList<int>, parts);
    // No hub or reader is needed, since the values are computed from the next number and the two
    // arguments alone.
    TestEnvironment env;
    ManagePedometerView view;
    view.setNextPedometerId(next);
    const KYTCommandValues values = view.getKytPedoValuesForNextPedometerIDWithTag(tag, 250);
    // The keys come back sorted with capitals before small letters, so UID_L stands before UID_M
    // and tag is last. This check has to come before the values: a missing part would read as 0
    // below, which is just what the row for 7 expects for its upper two parts.
    QCOMPARE(values.keys(), (QStringList{"SPM", "UID_H", "UID_L", "UID_M", "tag"}));
    const auto at = [&](const char* key) { return values.value(key).toMap().value(KYTSensorCmdValueKeySetting).toInt(); };
    QCOMPARE((QList<int>{at("UID_H"), at("UID_M"), at("UID_L")}), parts);
    QCOMPARE(at("tag"), tag);
    QCOMPARE(at("SPM"), 250);
}

// The rows sit on both sides of each limit: 0 and 1 at the bottom, the maximum and the maximum
// plus one at the top. Text with digits followed by a letter must be refused as a whole, not read
// as 12.
void TestManagePedometer::nextNumberIsChecked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("letters after digits") << "12a" << false;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("one") << "1" << true;
    QTest::newRow("the largest") << QString::number(Pedometer::maximumPedometerNumber) << true;
    QTest::newRow("past the largest") << QString::number(Pedometer::maximumPedometerNumber + 1) << false;
    // Twenty digits do not fit in 64 signed bits, whose largest value has nineteen, so the
    // conversion itself fails before any comparison with the maximum.
    QTest::newRow("too many digits to hold") << "99999999999999999999" << false;
}

void TestManagePedometer::nextNumberIsChecked()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    Bench bench;
    bench.appear();
    // The box is ticked while the starting number, 1, is still valid. Bad typing can then be seen
    // to switch it off, and good typing to leave it on.
    bench.view.assignNextCheckAction(true);
    bench.view.controlTextDidChange(typed);
    QCOMPARE(bench.view.validateNextPedometerId(), valid);
    QCOMPARE(bench.view.isAssignIdChecked(), valid);
    QCOMPARE(bench.view.status(),
             valid ? QString() : text("STATUS_PEDO_INVAILD_UID").arg(Pedometer::maximumPedometerNumber));
}

void TestManagePedometer::readyDisplayFollowsTheHardware()
{
    Bench bench;
    // The screen appears before the hub is paired, so this also checks that the display follows
    // hardware arriving while it is shown.
    bench.appear();
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Not Ready"));
    QVERIFY(bench.pair());
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
    // The header is rich text, so the message is escaped the same way before it is searched for.
    QVERIFY(bench.view.headerText().contains(text("ACTIVATE_VELKO").toHtmlEscaped()));
    QCOMPARE(bench.view.nextPedometerId(), qint64(1));
    QCOMPARE(bench.view.checkboxTitle(), QStringLiteral("Write New Number"));
    // M is the distress mode, U the pedometer number and D the device number passed to
    // setDistress(). No distress was set here, so all three are 0.
    QVERIFY(bench.env.hasConsoleLine(QStringLiteral("LOG Setup: M: 0 U: 0 D: 0 ")));
    QVERIFY(!GatewayManager::sharedManager().rereadZeroUserID());
}

void TestManagePedometer::nearPedometerIsNumberedAndTheNextNumberAdvances()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    bench.writeOn(1234);
    // A reading of -8 is near enough to be numbered at the first packet. The spm value set here is
    // expected unchanged in the command.
    const auto connection = bench.pedometer(501, 0, [](HubSimulator::PedometerSetup& s) {
        s.rssi = -8;
        s.tag = 16; // out of range: sent as 1
        s.spm = 3;
    });
    bench.send(connection);
    QCOMPARE(bench.numberCommands(501).size(), 1);
    // 1234 is sent as 0, 12 and 34. Three retries after the first try, at 3 s each, give 12 s
    // before the change counts as failed.
    QVERIFY(bench.numberCommands(501).first().contains(
        QStringLiteral("[SPM=3,UID_H=0,UID_L=34,UID_M=12,tag=1] retries 3 timeout 3.0")));
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_WILL_CHANGE_UID").arg(1234));
    QVERIFY(bench.view.isPerformingUserIdChange());

    // Time for the acknowledgement to come back. The number shown, the next number and the record
    // are checked after it because they change on the reply, not on sending.
    bench.advance(0.1);
    QCOMPARE(bench.setup(connection).userId, qint64(1234));
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("1234"));
    QCOMPARE(bench.view.nextPedometerId(), qint64(1235));
    QCOMPARE(bench.view.nextPedometerText(), QStringLiteral("1235"));
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_DID_CHANGE_UID_ACK").arg("0", "1234"));
    // Recorded under the radio's device number, which the distress warning looks up.
    const PedometerPtr record = Pedometer::getWithSerialNumber(QStringLiteral("501"));
    QVERIFY(record);
    QCOMPARE(record->pedometerNumber(), qint64(1234));

    // The sheet asks to move it away; until its OK no other change is asked for.
    QVERIFY(bench.env.alerts.hasOpenSheet());
    QCOMPARE(bench.env.alerts.shown.last().alert.messageText, text("MOVE_PEDO_AWAY_FROM_HUB_MSG"));
    QVERIFY(bench.view.isPerformingUserIdChange());
    // At -5 this pedometer is nearer than the first, so distance cannot be why no command goes to
    // it. The change that still waits for its OK holds it back.
    const auto other = bench.pedometer(502, 0, [](HubSimulator::PedometerSetup& s) { s.rssi = -5; });
    bench.send(other);
    QVERIFY(bench.numberCommands(502).isEmpty());

    bench.env.alerts.answerSheet(AlertFirstButton);
    QVERIFY(!bench.view.isPerformingUserIdChange());
    // The OK releases the guard and tells the numbered pedometer to stop beaconing, once and
    // without retries. The timeout here is 1.5 s; after a failed change it is 3.0 s.
    QCOMPARE(bench.stopBeacons(501).size(), 1);
    QVERIFY(bench.stopBeacons(501).first().contains(QStringLiteral("retries 0 timeout 1.5")));
    // The same pedometer sends again and is now numbered with 1235, sent as 0, 12 and 35.
    bench.send(other);
    QCOMPARE(bench.numberCommands(502).size(), 1);
    QVERIFY(bench.numberCommands(502).first().contains(QStringLiteral("UID_H=0,UID_L=35,UID_M=12")));

    // The status returns to the ready display 4 s after the change.
    bench.advance(0.1);
    bench.env.alerts.answerSheet(AlertFirstButton);
    // The two checks lie on either side of the 4 s: 0.1 + 3.8 = 3.9 s after the second pedometer's
    // packet was handled, then 4.1 s.
    bench.advance(3.8);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("1235"));
    bench.advance(0.2);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
    QCOMPARE(bench.view.status(), QString());
}

// The rows mark the edges of the bands. From -19 to -11 the teacher is asked to come closer, at
// -20 the packet changes nothing on the screen, and from -16 upwards the reading is also logged.
// The upper edge shows at the end of the test, where -10 gets a number.
void TestManagePedometer::weakFirstReadingAsksToMoveCloser_data()
{
    QTest::addColumn<int>("rssi");
    QTest::addColumn<bool>("moveCloser");
    QTest::addColumn<bool>("logged");
    QTest::newRow("-19") << -19 << true << false;
    QTest::newRow("-17") << -17 << true << false;
    QTest::newRow("-16") << -16 << true << true;
    QTest::newRow("-11") << -11 << true << true;
    QTest::newRow("-20") << -20 << false << false;
}

void TestManagePedometer::weakFirstReadingAsksToMoveCloser()
{
    QFETCH(int, rssi);
    QFETCH(bool, moveCloser);
    QFETCH(bool, logged);
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    bench.writeOn(5);
    const auto connection = bench.pedometer(601, 0, [&](HubSimulator::PedometerSetup& s) { s.rssi = rssi; });
    // Cleared so that a reading logged while the pedometer was being added cannot pass for the one
    // from this packet.
    bench.env.consoleLines.clear();
    bench.send(connection);
    QVERIFY(bench.numberCommands(601).isEmpty());
    QCOMPARE(bench.env.hasConsoleLine(QStringLiteral("Log SENSOR: Rssi: %1 F: 57 Dn: 601").arg(rssi)), logged);
    // The row that is too weak ends here: the display must look as if nothing had been heard.
    if (!moveCloser) {
        QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
        QCOMPARE(bench.view.status(), QString());
        return;
    }
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("----"));
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_MOVE_CLOSER"));
    // With the 0.01 s inside send(), the checks fall at 1.96 s and 2.01 s, on either side of the 2
    // s reset.
    bench.advance(1.95);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("----"));
    bench.advance(0.05);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
    QCOMPARE(bench.view.status(), QString());

    // Held near, it is numbered.
    bench.setup(connection).rssi = -10;
    bench.send(connection);
    QCOMPARE(bench.numberCommands(601).size(), 1);
}

// A reset that is already pending is not replaced by a later request. The first is due at 2 s and
// the second, asked for at 1 s, would be due at 5 s. At 2 s the box has already changed, so the
// first one fired, and no timer is left behind it.
void TestManagePedometer::pendingResetKeepsItsDelay()
{
    Bench bench;
    bench.view.startTimerforResetToReady(2.0);
    bench.view.updatePedometerBoxText(QStringLiteral("----"));
    bench.advance(1.0);
    bench.view.startTimerforResetToReady(4.0);
    bench.advance(1.0);
    // No hub was paired and no reader plugged in, so a reset ends in this text and not in the
    // ready one.
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Not Ready"));
    QVERIFY(!bench.view.hasResetDisplayTimer());
}

// A timeout of zero or less means that the block is not called at all, rather than called at once.
void TestManagePedometer::blockTimerFiresOnceAfterItsTimeout_data()
{
    QTest::addColumn<double>("timeout");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("fired");
    QTest::newRow("2 s") << 2.0 << false << 1;
    QTest::newRow("stopped before it fires") << 2.0 << true << 0;
    QTest::newRow("zero never fires") << 0.0 << false << 0;
    QTest::newRow("negative never fires") << -1.0 << false << 0;
}

void TestManagePedometer::blockTimerFiresOnceAfterItsTimeout()
{
    QFETCH(double, timeout);
    QFETCH(bool, stopped);
    QFETCH(int, fired);
    TestEnvironment env;
    int calls = 0;
    auto timer = VXBlockTimer::initWithTimeout(timeout, [&calls] { ++calls; });
    // Checked just short of 2 s in all rows, so a block that ran at once for a zero timeout would
    // fail here.
    env.scheduler.advanceSeconds(1.99);
    QCOMPARE(calls, 0);
    if (stopped)
        timer->stopTimer();
    // Runs on to 11.99 s. A timer that repeated every 2 s would have counted five calls by then,
    // so the expected 1 shows that it fires a single time.
    env.scheduler.advanceSeconds(10.0);
    QCOMPARE(calls, fired);
}

void TestManagePedometer::busyPedometerIsIgnored()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    bench.writeOn(9);
    // Apart from the busy flag this is a pedometer that would be numbered, with the box on and a
    // valid next number. It is dropped before it enters the found list, so it also leaves no trace
    // on the display.
    const auto connection = bench.pedometer(701, 0, [](HubSimulator::PedometerSetup& s) { s.busy = true; });
    bench.send(connection);
    QVERIFY(bench.numberCommands(701).isEmpty());
    QVERIFY(bench.view.foundPedometers().isEmpty());
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
}

// With the box off, the hub path shows the number it hears and writes nothing, even for a
// pedometer without one. The USB path differs: there an unnumbered pedometer is written with the
// box off too.
void TestManagePedometer::numberedPedometerOnlyShowsItsNumberWithTheBoxOff()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    const auto connection = bench.pedometer(801, 42);
    bench.send(connection);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("42"));
    QVERIFY(bench.numberCommands(801).isEmpty());
    bench.advance(2.0);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
    // A pedometer without a number is not numbered over the hub with the box off either.
    const auto unnumbered = bench.pedometer(802, 0);
    bench.send(unnumbered);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("0"));
    QVERIFY(bench.numberCommands(802).isEmpty());
}

void TestManagePedometer::writingStopsAtTheLargestNumber()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    const qint64 largest = Pedometer::maximumPedometerNumber;
    bench.writeOn(largest);
    const auto first = bench.pedometer(901, 0);
    bench.send(first);
    bench.advance(0.1);
    QCOMPARE(bench.setup(first).userId, largest);
    bench.env.alerts.answerSheet(AlertFirstButton);
    // The next number moves past the limit and the box stays on for now. The number is checked
    // again before the next write, and the next pedometer heard is what switches the box off.
    QCOMPARE(bench.view.nextPedometerId(), largest + 1);
    QVERIFY(bench.view.isAssignIdChecked());

    const auto second = bench.pedometer(902, 0);
    bench.send(second);
    QVERIFY(bench.numberCommands(902).isEmpty());
    // Both sides are checked: no command was sent, and the pedometer still has no number.
    QCOMPARE(bench.setup(second).userId, qint64(0));
    QVERIFY(!bench.view.isAssignIdChecked());
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_INVAILD_UID").arg(largest));
}

// A refused change must cost nothing: the next number stays 20, no record is written and no sheet
// is left waiting for an OK. The guard is therefore free again, and the same pedometer can be
// tried at once with the same number.
void TestManagePedometer::failedChangeIsSaidAndItsRetrySucceeds()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    bench.writeOn(20);
    const auto connection = bench.pedometer(1001, 0, [](HubSimulator::PedometerSetup& s) { s.failsCommands = true; });
    bench.send(connection);
    bench.advance(0.1);
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_CHANGE_FAILED").arg(20));
    QVERIFY(!bench.view.isPerformingUserIdChange());
    QCOMPARE(bench.view.nextPedometerId(), qint64(20));
    QVERIFY(!bench.hasRecord(20));
    QVERIFY(!bench.env.alerts.hasOpenSheet());
    QCOMPARE(bench.stopBeacons(1001).size(), 1);
    QVERIFY(bench.stopBeacons(1001).first().contains(QStringLiteral("retries 0 timeout 3.0")));

    // The teacher presses the button again; this time the pedometer takes it.
    bench.setup(connection).failsCommands = false;
    bench.send(connection);
    // The list keeps the failed command as well, so two entries mean exactly one new attempt.
    QCOMPARE(bench.numberCommands(1001).size(), 2);
    bench.advance(0.1);
    QCOMPARE(bench.setup(connection).userId, qint64(20));
    QCOMPARE(bench.view.nextPedometerId(), qint64(21));
    QVERIFY(bench.hasRecord(20));
    QVERIFY(bench.env.alerts.hasOpenSheet());
}

// The pedometer takes the number but its acknowledgement never arrives, so the program first
// reports a failure. The next reading carrying the number that was tried counts as the proof of
// success, and only then does the next number advance and the record get written.
void TestManagePedometer::lostAcknowledgementCountsWhenTheNumberShows()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    bench.writeOn(30);
    const auto connection = bench.pedometer(1101, 0, [](HubSimulator::PedometerSetup& s) {
        s.losesNumberChangeAcknowledgement = true;
    });
    bench.send(connection);
    // The first try and three retries take 4 x 3 = 12 s, so 12.5 s is past the last one.
    bench.advance(12.5); // four tries of 3 s
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_CHANGE_FAILED").arg(30));
    QCOMPARE(bench.view.nextPedometerId(), qint64(30));

    // Its next reading shows the number arrived: it is not given to another pedometer.
    bench.send(connection);
    QCOMPARE(bench.numberCommands(1101).size(), 1);
    QCOMPARE(bench.view.nextPedometerId(), qint64(31));
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("30"));
    QVERIFY(bench.hasRecord(30));
    // Held near a moment longer, it keeps that number.
    bench.send(connection);
    QCOMPARE(bench.numberCommands(1101).size(), 1);
    QCOMPARE(bench.stopBeacons(1101).size(), 2);
}

// A pedometer that was just numbered is left alone for 15 s, and that memory has to outlive the
// hub's connection. If it were lost with the hub, a pedometer lying nearby would be given a second
// number when the hub came back.
void TestManagePedometer::changeGuardHoldsAcrossAHubRestart()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    bench.writeOn(40);
    const auto connection = bench.pedometer(1201, 0);
    bench.send(connection);
    bench.advance(0.1);
    bench.env.alerts.answerSheet(AlertFirstButton);
    QCOMPARE(bench.setup(connection).userId, qint64(40));

    // The hub restarts, as after a settings update.
    bench.hub.simulator->detach(bench.hub.hub);
    bench.advance(1.0);
    bench.hub.simulator->attach(bench.hub.hub);
    // Waits for the hub to pair again, at most 40 x 0.25 = 10 s, and stops as soon as it has. The
    // check after the loop tells a hub that came back from a loop that ran out.
    for (int i = 0; i < 40 && GatewayManager::sharedManager().connectedPairedZopps() < 1; ++i)
        bench.advance(0.25);
    QVERIFY(GatewayManager::sharedManager().connectedPairedZopps() >= 1);
    QVERIFY(bench.view.getFoundPedometer(1201));

    // Still near, still with the box on, under 15 s after the change: nothing is written.
    bench.advance(2.0);
    bench.send(connection);
    QCOMPARE(bench.numberCommands(1201).size(), 1);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("40"));

    // A further 15 s is past the limit however long the hub took. The pedometer now counts as a
    // new candidate and gets the next number, 41.
    bench.advance(15.0);
    bench.send(connection);
    QCOMPARE(bench.numberCommands(1201).size(), 2);
    QVERIFY(bench.numberCommands(1201).last().contains(QStringLiteral("UID_L=41")));

    // The radio device's serial number moves to the record of its new number.
    bench.advance(0.1);
    QCOMPARE(Pedometer::getWithSerialNumber(QStringLiteral("1201"))->pedometerNumber(), qint64(41));
    QCOMPARE(Pedometer::getWithPedometerNumber(40)->serialNumber(), QString());
}

// The two rows are neighbours on either side of the limit: at -7 the retry is asked for, at -8 the
// reading is too weak.
void TestManagePedometer::hardwareIssueAsksForARetry_data()
{
    QTest::addColumn<int>("rssi");
    QTest::addColumn<bool>("retry");
    QTest::newRow("-7") << -7 << true;
    QTest::newRow("-8") << -8 << false;
}

void TestManagePedometer::hardwareIssueAsksForARetry()
{
    QFETCH(int, rssi);
    QFETCH(bool, retry);
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    // The shared manager's handler is called directly, so the strength is exactly the row's value
    // and no packet is involved.
    GatewayManager::sharedManager().hardwareIssueNotification()(nullptr, 5, rssi);
    QCOMPARE(bench.view.status(), retry ? QStringLiteral("Press Button To Retry") : QString());
    bench.advance(2.9);
    // For -7 the message must still be there at 2.9 s and be gone at 3.0 s. For -8 the line is
    // empty throughout, so the same checks serve both rows.
    QCOMPARE(bench.view.status().isEmpty(), !retry);
    bench.advance(0.1);
    QCOMPARE(bench.view.status(), QString());
}

// No hub is paired here: the reader alone makes the screen ready. The write counts when the number
// read back equals the one sent, which completes within the link, so the results can be checked
// without advancing time.
void TestManagePedometer::zentoWriteIsConfirmedByItsReadBack()
{
    Bench bench;
    bench.appear();
    UsbReader reader(bench);
    bench.env.scheduler.runDue();
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
    QVERIFY(bench.view.headerText().contains(text("ACTIVATE_ZENTO").toHtmlEscaped()));
    // The number is typed but the box is left off, which is what the next step depends on.
    bench.view.controlTextDidChange(QStringLiteral("77"));
    // A pedometer without a number is numbered even with the box off.
    reader.link(0);
    QCOMPARE(reader.device->pedometerUserId(), qint64(77));
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("77"));
    QCOMPARE(bench.view.nextPedometerId(), qint64(78));
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_DID_CHANGE_UID").arg("0", "77"));
    // The link has to be ended after a write too, and here the end message must not have the
    // cleared flag set.
    QVERIFY(reader.linkEnded());
    QCOMPARE(reader.device->lastEndLinkCleared(), std::optional<bool>(false));
    QVERIFY(bench.hasRecord(77));
    QVERIFY(!bench.view.isZentoWriteUnderWay());
    bench.advance(4.0);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
}

// A pedometer that already has a number is rewritten over USB only with the box on. With it off,
// 55 is shown, the link is ended, and the next number stays at 1.
void TestManagePedometer::zentoNumberedPedometerWithTheBoxOffOnlyShows()
{
    Bench bench;
    bench.appear();
    UsbReader reader(bench);
    reader.link(55);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("55"));
    QCOMPARE(reader.device->pedometerUserId(), qint64(55));
    QVERIFY(reader.linkEnded());
    QCOMPARE(bench.view.nextPedometerId(), qint64(1));
}

void TestManagePedometer::zentoWrongReadBackIsAFailure()
{
    Bench bench;
    bench.appear();
    UsbReader reader(bench);
    bench.writeOn(88);
    // A silent reader leaves the write open, so the test can supply the answer itself.
    reader.device->setSilent(true);
    reader.link(12);
    QVERIFY(bench.view.isZentoWriteUnderWay());
    // The reader answers with another number than the one sent.
    reader.device->queueInput(SimulatedReader::withChecksum(0x05, 0x0B, SimulatedReader::bcdSix(12)));
    reader.poll();
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_CHANGE_FAILED").arg(88));
    QCOMPARE(bench.view.nextPedometerId(), qint64(88));
    QVERIFY(!bench.hasRecord(88));
    QVERIFY(reader.linkEnded());
}

// An unanswered write must not hold the screen for good. After 4 s it is given up, the link is
// ended and the number is kept for later, because nothing shows whether the pedometer took it.
void TestManagePedometer::zentoUnansweredWriteEndsAfterFourSeconds()
{
    Bench bench;
    bench.appear();
    UsbReader reader(bench);
    bench.writeOn(90);
    reader.device->setSilent(true);
    reader.link(0);
    // Drops the messages of the write itself, so the empty list at 3.9 s shows that nothing was
    // sent again, and the end-link seen afterwards comes from the timeout.
    reader.device->clearOutput();
    bench.advance(3.9);
    QVERIFY(bench.view.isZentoWriteUnderWay());
    QVERIFY(reader.device->messages().isEmpty());
    bench.advance(0.1);
    QVERIFY(!bench.view.isZentoWriteUnderWay());
    QVERIFY(reader.linkEnded());
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
    QCOMPARE(bench.view.nextPedometerId(), qint64(90));

    // The write had reached the pedometer after all: its next link shows the number.
    reader.device->setSilent(false);
    // The number on this link matches the one that was given up, so it is recorded now and the
    // next number moves to 91. The box is still on, yet the pedometer keeps 90 instead of being
    // written again.
    reader.link(90);
    QCOMPARE(bench.view.nextPedometerId(), qint64(91));
    QVERIFY(bench.hasRecord(90));
    QCOMPARE(reader.device->pedometerUserId(), qint64(90));
}

void TestManagePedometer::zentoBadChecksumReplyIsAFailure()
{
    Bench bench;
    bench.appear();
    UsbReader reader(bench);
    bench.writeOn(91);
    // The reader answers, but its replies cannot be relied on, so the write fails as soon as the
    // reply is read. No time is advanced here: this does not wait for the 4 s limit.
    reader.device->setBadChecksumInReplies(true);
    reader.link(3);
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_CHANGE_FAILED").arg(91));
    QVERIFY(!bench.view.isZentoWriteUnderWay());
    QCOMPARE(bench.view.nextPedometerId(), qint64(91));
    QVERIFY(reader.linkEnded());
}

void TestManagePedometer::zentoInvalidNextNumberWritesNothing()
{
    Bench bench;
    bench.appear();
    UsbReader reader(bench);
    // Set directly, not typed, so the check made while typing does not run. The check just before
    // the write has to catch it.
    bench.view.setNextPedometerId(Pedometer::maximumPedometerNumber + 1);
    // An unnumbered pedometer on the reader would normally be written even with the box off, so
    // the invalid number is what stops it.
    reader.link(0);
    QCOMPARE(reader.device->pedometerUserId(), qint64(0));
    QCOMPARE(bench.view.status(), text("STATUS_PEDO_INVAILD_UID").arg(Pedometer::maximumPedometerNumber));
    QVERIFY(!bench.view.isAssignIdChecked());
    QVERIFY(reader.linkEnded());
    bench.advance(4.0);
    QCOMPARE(bench.view.pedometerBoxText(), QStringLiteral("Ready"));
}

// The two paths draw on the same next number, so a write on either one must keep the other from
// starting. Without that, two pedometers could both be given 60. The test tries it in both
// directions.
void TestManagePedometer::oneNumberIsNotWrittenTwiceAtOnce()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    UsbReader reader(bench);
    bench.writeOn(60);

    // A hub write in flight: a Zento pedometer linked meanwhile is only shown.
    const auto velko = bench.pedometer(1901, 0);
    bench.send(velko);
    QCOMPARE(bench.numberCommands(1901).size(), 1);
    // The hub's reply is still outstanding because no time has been advanced since the packet. The
    // box is on, so this pedometer would otherwise be rewritten; it keeps 4 and its link is ended.
    reader.link(4);
    QCOMPARE(reader.device->pedometerUserId(), qint64(4));
    QVERIFY(reader.linkEnded());
    bench.advance(0.1);
    QCOMPARE(bench.setup(velko).userId, qint64(60));
    // The sheet has to be answered first. Until then the hub change still counts as running and
    // the reader's write below would not start.
    bench.env.alerts.answerSheet(AlertFirstButton);

    // A Zento write waiting for its answer: a Velko pedometer held near is not numbered.
    reader.device->clearOutput();
    reader.device->setSilent(true);
    reader.link(4);
    QVERIFY(bench.view.isZentoWriteUnderWay());
    const auto other = bench.pedometer(1902, 0);
    // Near enough and with the box on, so the open write on the reader is what keeps the hub from
    // sending a command.
    bench.send(other);
    QVERIFY(bench.numberCommands(1902).isEmpty());
}

void TestManagePedometer::oldFirmwareWithoutAnImageIsSaidOnce()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.appear();
    bench.writeOn(3);
    // Version 255 makes the view treat the firmware as needing an update. That comes before
    // numbering, so the pedometer gets no command although the box is on.
    const auto connection = bench.pedometer(1301, 0, [](HubSimulator::PedometerSetup& s) { s.majorVersion = 255; });
    bench.send(connection);
    QCOMPARE(bench.view.status(), text("VELKO_UPDATE_NOT_AVAILABLE"));
    QVERIFY(bench.view.getFoundPedometer(1301)->hasShownUpgradeAlert);
    // Puts the display back to ready. If the message were given a second time, the status line
    // would show it again after the next packet.
    bench.view.checkAndUpdateStatusForReady();
    bench.send(connection);
    QCOMPARE(bench.view.status(), QString());
    QVERIFY(bench.numberCommands(1301).isEmpty());
    QVERIFY(bench.env.alerts.shown.isEmpty());
}

// An offer is made once per found record, so how long that record lives decides when the next
// offer can come. After a failed update it stays for 10 s and then goes; after a successful one it
// goes at once.
void TestManagePedometer::oldFirmwareWithAnImageIsOfferedOnce()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.offerFirmware(true);
    bench.appear();
    // The box is on for two reasons: it shows that old firmware holds back numbering, and the
    // ID-change line at the end depends on it.
    bench.view.assignNextCheckAction(true);
    const auto connection = bench.pedometer(1401, 0, [](HubSimulator::PedometerSetup& s) { s.majorVersion = 255; });
    bench.send(connection);
    QVERIFY(bench.sheet);
    QCOMPARE(bench.sheet->shown, 1);
    QCOMPARE(bench.sheet->connection, connection);
    QCOMPARE(bench.sheet->firmwareGiven, 1);
    QVERIFY(bench.numberCommands(1401).isEmpty());
    // The record remembers that the offer was made, so a pedometer that keeps sending does not
    // open the window again.
    bench.send(connection);
    QCOMPARE(bench.sheet->shown, 1);

    // A failed update: the record goes 10 s later, so the next offer waits for that.
    bench.sheet->finish(connection, false, true);
    QVERIFY(bench.env.hasConsoleLine(QStringLiteral("Log Update attempted: 1")));
    QVERIFY(!bench.view.isIdUpdateVisible());
    bench.advance(9.9);
    QVERIFY(bench.view.getFoundPedometer(1401));
    bench.advance(0.1);
    QVERIFY(!bench.view.getFoundPedometer(1401));
    bench.send(connection);
    QCOMPARE(bench.sheet->shown, 2);
    // Every offer starts from a reset window.
    QCOMPARE(bench.sheet->resets, 2);

    // A successful one with the box on shows the ID-change line for 30 s.
    bench.sheet->finish(connection, true, true);
    QVERIFY(!bench.view.getFoundPedometer(1401));
    QVERIFY(bench.view.isIdUpdateVisible());
    bench.advance(30.0);
    QVERIFY(!bench.view.isIdUpdateVisible());
}

void TestManagePedometer::updateWindowClosesWhenTheHubGoes()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.offerFirmware(true);
    bench.appear();
    const auto connection = bench.pedometer(1601, 0, [](HubSimulator::PedometerSetup& s) { s.majorVersion = 255; });
    bench.send(connection);
    QVERIFY(bench.sheet && bench.sheet->visible);
    // The update runs over the hub, so losing the hub closes the window. The count shows that the
    // program closed it once and did not do so again.
    bench.hub.simulator->detach(bench.hub.hub);
    bench.advance(0.01);
    QVERIFY(!bench.sheet->visible);
    QCOMPARE(bench.sheet->closedByProgram, 1);
    // The record survives the hub's absence: no second offer for it.
    QVERIFY(bench.view.getFoundPedometer(1601));
}

void TestManagePedometer::programUpdateWindowIsOpenedWithItsImage_data()
{
    QTest::addColumn<QByteArray>("image"); // null: no file
    QTest::addColumn<bool>("imageThere");
    QTest::newRow("image in the firmware folder") << FirmwareFixture::pedometerImage() << true;
    QTest::newRow("no image") << QByteArray() << false;
    // Not the same as the row above: this array is empty but not null, so a file of zero bytes is
    // written, while a null array leaves the folder without a file.
    QTest::newRow("an empty image") << QByteArray("") << false;
    QTest::newRow("an image that is no Intel HEX") << QByteArray("PK\x03\x04 not a hex file") << false;
}

void TestManagePedometer::programUpdateWindowIsOpenedWithItsImage()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, imageThere);
    Bench bench;
    // The folder is a setting of the whole process, not of the bench. Both ends of this test put
    // it back, otherwise a later test would look for its image in this test's directory.
    FirmwareResources::setFolder(QDir(bench.env.root()).filePath(QStringLiteral("ZoppResources")));
    if (!image.isNull())
        QVERIFY(ZipFixture::writeFile(FirmwareResources::pedometerImagePath(), image));
    QVERIFY(bench.pair());
    // The program's own sheet is used here in place of the fake, which is also what makes the cast
    // below valid.
    bench.view.setUpdateSheetFactory(PedometerUpdateWindowSheet::factory());
    bench.appear();
    const auto connection = bench.pedometer(1651, 0, [](HubSimulator::PedometerSetup& s) { s.majorVersion = 255; });
    bench.send(connection);
    auto* sheet = static_cast<PedometerUpdateWindowSheet*>(bench.view.firmwareUpdateWindow());
    QVERIFY(sheet);
    if (!imageThere) {
        // The sheet object is made either way. Without a usable image it builds no window, and the
        // teacher is told on the status line.
        QVERIFY(!sheet->window());
        QCOMPARE(bench.view.status(), text("VELKO_UPDATE_NOT_AVAILABLE"));
        FirmwareResources::setFolder(QString());
        return;
    }
    QVERIFY(sheet->window());
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->window()->connection(), connection);
    QVERIFY(sheet->window()->bundle());
    bench.hub.simulator->detach(bench.hub.hub);
    bench.advance(0.01);
    QVERIFY(!sheet->isVisible());
    // Closing has to stop the request timer as well, or it would go on firing for a window nobody
    // sees.
    QVERIFY(!sheet->window()->isRequestTimerRunning());
    FirmwareResources::setFolder(QString());
}

// The distress is handed over before the screen appears, because the appearance is what acts on
// it. Without an image the mode drops back to 0 at once, so the teacher is not left in an update
// that cannot start. The answer comes as a sheet, not as the status line used for an ordinary
// offer.
void TestManagePedometer::distressOfferWithoutAnImageSaysSoAndEnds()
{
    Bench bench;
    QVERIFY(bench.pair());
    const auto connection = bench.pedometer(1701, 12);
    bench.view.setDistress(1701, 12, connection);
    bench.appear();
    QCOMPARE(int(bench.view.distressMode()), 0);
    QVERIFY(bench.env.alerts.hasOpenSheet());
    QCOMPARE(bench.env.alerts.shown.last().alert.messageText, text("VELKO_UPDATE_NOT_AVAILABLE"));
    // Written after the offer has already ended, so the mode reads 0 while the number 12 and the
    // device 1701 are still reported.
    QVERIFY(bench.env.hasConsoleLine(QStringLiteral("LOG Setup: M: 0 U: 12 D: 1701 ")));
}

void TestManagePedometer::distressOfferOpensTheWindowAndEndsWithIt()
{
    Bench bench;
    QVERIFY(bench.pair());
    bench.offerFirmware(true);
    const auto connection = bench.pedometer(1801, 12);
    bench.view.setDistress(1801, 12, connection);
    // The first half of the appearance is run alone to show that the window opens at this point,
    // before the screen has fully appeared.
    bench.view.viewWillAppear();
    QVERIFY(bench.sheet && bench.sheet->visible);
    QVERIFY(bench.sheet->distressMode);
    QCOMPARE(bench.sheet->distressConnection, KYTSensorConnectionPtr(connection));
    QCOMPARE(bench.view.status(), text("VELKO_UPDATE_REQUIRED"));
    bench.view.viewDidAppear();
    QVERIFY(bench.env.hasConsoleLine(QStringLiteral("LOG Setup: M: 1 U: 12 D: 1801 ")));
    // Emptied here so that a radio configuration found below must come from closing the window and
    // not from opening it.
    bench.hub.simulator->clearJournal();

    // Closes without an update and without naming a pedometer, which must still end the distress
    // mode.
    bench.sheet->finish(nullptr, false, false);
    QCOMPARE(int(bench.view.distressMode()), 0);
    // The radios are back in the set-up tab's mode.
    QVERIFY(!bench.hub.simulator->journal().filter(QStringLiteral("configureRadioWithMode")).isEmpty());
    // Shown again later, the screen makes no second offer.
    bench.view.viewDidDisappear();
    bench.appear();
    QCOMPARE(bench.sheet->shown, 1);
}

// The same sheet and window serve one offer after another, so each offer has to replace the
// pedometer left by the previous one. If A stayed in place, the window would show A's signal and
// its closing would discard A's record instead of B's.
void TestManagePedometer::distressOfferAfterAnotherOfferNamesTheDistressedPedometer()
{
    Bench bench;
    FirmwareResources::setFolder(QDir(bench.env.root()).filePath(QStringLiteral("ZoppResources")));
    QVERIFY(ZipFixture::writeFile(FirmwareResources::pedometerImagePath(), FirmwareFixture::pedometerImage()));
    QVERIFY(bench.pair());
    bench.view.setUpdateSheetFactory(PedometerUpdateWindowSheet::factory());
    bench.appear();

    // Pedometer A's old firmware is offered an update, which the teacher cancels.
    const auto a = bench.pedometer(1901, 0, [](HubSimulator::PedometerSetup& s) {
        s.majorVersion = 255;
        s.rssi = -5;
    });
    bench.send(a);
    auto* sheet = static_cast<PedometerUpdateWindowSheet*>(bench.view.firmwareUpdateWindow());
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(sheet->window()->connection(), a);
    sheet->window()->handleCancelAction();
    QVERIFY(!sheet->isVisible());
    bench.view.viewDidDisappear();

    // Pedometer B reports distress; Reset brings the teacher back to the tab, which offers B's update.
    const auto b = bench.pedometer(1902, 12, [](HubSimulator::PedometerSetup& s) { s.rssi = -12; });
    bench.view.setDistress(1902, 12, b);
    bench.appear();
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->window()->connection(), b);
    // The signal text is refreshed on a timer, so it is read after half a second. B's -12 reads as
    // marginal, whereas A was set to -5.
    bench.advance(0.5);
    QCOMPARE(sheet->window()->radioText(), QStringLiteral("Radio Signal: Marginal"));

    // Both are heard while the window is up; its close names B, whose record goes 10 s later.
    bench.send(a);
    bench.send(b);
    QVERIFY(bench.view.getFoundPedometer(1901));
    QVERIFY(bench.view.getFoundPedometer(1902));
    sheet->window()->handleCancelAction();
    QVERIFY(!sheet->isVisible());
    bench.advance(9.9);
    QVERIFY(bench.view.getFoundPedometer(1902));
    bench.advance(0.1);
    QVERIFY(!bench.view.getFoundPedometer(1902));
    QVERIFY(bench.view.getFoundPedometer(1901));

    // A distress that names no pedometer connection leaves the window without one.
    bench.view.viewDidDisappear();
    // This connection is of another kind, so it cannot be used as a pedometer. The window still
    // opens, but without a connection it has no signal to show, and B must not remain in it.
    bench.view.setDistress(1903, 0, std::make_shared<KYTOTAFirmwareConnection>());
    bench.appear();
    QVERIFY(sheet->isVisible());
    QVERIFY(!sheet->window()->connection());
    bench.advance(0.5);
    QCOMPARE(sheet->window()->radioText(), QString());
    FirmwareResources::setFolder(QString());
}

void TestManagePedometer::distressOfferWithAnUnusableImageSaysSo()
{
    Bench bench;
    FirmwareResources::setFolder(QDir(bench.env.root()).filePath(QStringLiteral("ZoppResources")));
    // A single data record is well formed but has no end record after it. The file exists and can
    // be read, so it is the check of its content that refuses it, as the log line confirms.
    QVERIFY(ZipFixture::writeFile(FirmwareResources::pedometerImagePath(), FirmwareFixture::hexRecord(0, 0, "ab")));
    QVERIFY(bench.pair());
    bench.view.setUpdateSheetFactory(PedometerUpdateWindowSheet::factory());
    const auto connection = bench.pedometer(1701, 12);
    bench.view.setDistress(1701, 12, connection);
    bench.appear();
    QCOMPARE(int(bench.view.distressMode()), 0);
    // Either no sheet was made or it is hidden; both mean that no window is on screen.
    QVERIFY(!bench.view.firmwareUpdateWindow() || !bench.view.firmwareUpdateWindow()->isVisible());
    QVERIFY(bench.env.alerts.hasOpenSheet());
    QCOMPARE(bench.env.alerts.shown.last().alert.messageText, text("VELKO_UPDATE_NOT_AVAILABLE"));
    QVERIFY(!bench.env.systemLogLines.filter(QStringLiteral("refused: it has no end record")).isEmpty());
    FirmwareResources::setFolder(QString());
}

void TestManagePedometer::disappearingLetsTheReadersGo()
{
    Bench bench;
    bench.appear();
    UsbReader reader(bench);
    // value(0) gives a null pointer for an empty list, so a reader that was not found shows up in
    // the next check and not as an access out of range.
    const ReaderPtr attached = bench.hub.usb.devices().value(0);
    QVERIFY(attached);
    // The cast makes both sides the same pointer type, so what is compared is the view's address
    // as a delegate.
    QCOMPARE(attached->delegate(), static_cast<ReaderDelegate*>(&bench.view));
    // The reader and the bus live on after the screen is hidden. A delegate or observer left
    // behind would keep calling a view that no longer shows anything.
    bench.view.viewDidDisappear();
    QCOMPARE(attached->delegate(), nullptr);
    QCOMPARE(bench.hub.usb.connectionObserverCount(), 0);
}

// The first argument stands for hubs and the second for readers. With 1 and 2 each line says what
// to do with the device but not how many there are, and only this form ends with a line break.
void TestManagePedometer::headerNamesWhatIsAttached()
{
    TestEnvironment env;
    QCOMPARE(ManagedPedometerHeaderText::plainHeaderText(0, 0),
             text("DISPLAY_PEDOMETER_NUMBER") + "\n\n" + text("VARNIX_VELKO") + " - " + text("QUENZO_HUB_NOT_ATTACHED")
                 + "\n" + text("VARNIX_ZENTO") + " - " + text("USB_READER_NOT_ATTACHED"));
    QCOMPARE(ManagedPedometerHeaderText::plainHeaderText(1, 2),
             text("DISPLAY_PEDOMETER_NUMBER") + "\n\n" + text("VARNIX_VELKO") + " - " + text("ACTIVATE_VELKO") + "\n"
                 + text("VARNIX_ZENTO") + " - " + text("ACTIVATE_ZENTO") + "\n");
}

void TestManagePedometer::pageShowsAndForwards()
{
    Bench bench;
    QVERIFY(bench.pair());
    // This test goes through real widgets. Showing and hiding the page is what tells the view that
    // it has appeared or gone, so appear() is not called here.
    auto* page = static_cast<ManagePedometerPage*>(bench.view.view());
    page->resize(800, 600);
    page->show();
    bench.env.scheduler.runDue();
    QVERIFY(bench.view.isShown());
    QCOMPARE(page->pedometerBox()->text(), QStringLiteral("Ready"));
    // The seven-segment face comes with the program.
    QCOMPARE(page->pedometerBox()->font().family(), ManagePedometerPage::displayFontFamily());
    QVERIFY(!ManagePedometerPage::displayFontFamily().isEmpty());

    QLineEdit* field = page->nextNumberField();
    field->clear();
    // The field itself drops the letter as it is typed, so the view sees 12 and stays valid.
    // Handing the text 12a straight to the view is refused, as an earlier table shows.
    QTest::keyClicks(field, QStringLiteral("12a"));
    QCOMPARE(field->text(), QStringLiteral("12"));
    QCOMPARE(bench.view.nextPedometerId(), qint64(12));
    QTest::mouseClick(page->assignIdCheckbox(), Qt::LeftButton);
    QVERIFY(bench.view.isAssignIdChecked());
    field->clear();
    // A typed 0 is a digit the field accepts, so the view has to refuse it. The result must reach
    // the widgets: the box loses its tick and the status line shows the limit.
    QTest::keyClick(field, Qt::Key_0);
    QVERIFY(!page->assignIdCheckbox()->isChecked());
    QCOMPARE(page->statusLine()->text(), text("STATUS_PEDO_INVAILD_UID").arg(Pedometer::maximumPedometerNumber));

    page->hide();
    QVERIFY(!bench.view.isShown());
}

// Supplies main() with an application object, which the page and its widgets need. The class is
// declared in a source file, not in a header, so its generated meta-object code has to be included
// after it.
QTEST_MAIN(TestManagePedometer)
#include "tst_managepedometer.moc"
