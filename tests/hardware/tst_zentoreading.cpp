/*
 * Checks how ReaderView reads pedometers through a simulated USB reader. A placed pedometer links,
 * the view looks its number up in the selected class and asks for the data block, the block
 * arrives in 16 messages, the reading is stored, and the link is ended with or without clearing
 * the pedometer. The tests compare the reports sent to the reader with the student's state, the
 * listed and stored workouts and the dialog that asks for a student when the class no longer has
 * the number. Input is polled on the scheduler, so time must be advanced between placing a
 * pedometer and checking the result.
 */
#include "UploadFixture.h"

#include "ChooseStudent.h"
#include "PedometerDataDecoder.h"
#include "ReaderView.h"
#include "SimulatedHidBackend.h"
#include "WorkoutTableModel.h"
#include "ZentoUsbManager.h"

#include <QtTest>

namespace {

// Takes ints because a value such as 0xFF does not fit a signed char, and a braced list of char
// would reject it as narrowing. The cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// The two ways to end a link differ in a single byte. By comparing whole reports the tests can
// tell whether the pedometer was told to clear its data.
const QByteArray endKeep = bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0});
const QByteArray endClear = bytes({0, 0x02, 0x0F, 0x0E, 0, 0, 0, 0, 0});
// The reader answers an end of link, and the program greets it again.
const QByteArray ready = bytes({0, 0x01, 0x01, 0, 0, 0, 0, 0, 0});
// The request for the block. When it is missing from the sent reports, the view decided at the
// link not to read the pedometer.
const QByteArray readAll = bytes({0, 0x05, 0x0D, 0x00, 0x00, 0x01, 0x00, 0x30, 0x00});

QByteArray sampleBlock()
{
    // The block has its full 48 bytes before it is filled. A reading decoded from it has 12345
    // steps, which the tests expect. A new block is made on each call, so a test can change its
    // copy without touching another.
    QByteArray block(48, '\0');
    PedometerDataDecoder::generateTestData(block);
    return block;
}

// The reading screen on a class, with one simulated USB reader plugged in and monitored.
struct ZentoRoad {
    // The backend's address is taken before the move, which leaves the local pointer empty. The
    // reader is plugged in before monitoring starts, so the first run of due work finds it. The
    // manager becomes the shared one here, before a test builds its view.
    ZentoRoad()
    {
        host.model = &model;
        auto backend = std::make_unique<SimulatedHidBackend>();
        bus = backend.get();
        device = bus->plug("/dev/hidraw3");
        usb = std::make_unique<ZentoUsbManager>(std::move(backend));
        ZentoUsbManager::setShared(usb.get());
        usb->startMonitoring();
        env.scheduler.runDue();
        peClass = db.addNumberedClass(QStringLiteral("Gym"), {4321, 17});
        db.selection.setPeClass(peClass);
    }
    // The body of a destructor runs before the members go, so the shared pointer is cleared while
    // usb still exists and does not outlive it.
    ~ZentoRoad() { ZentoUsbManager::setShared(nullptr); }

    // The upload tab is shown again, as the tab does it: its class's students start unread.
    void showTab(ReaderView& view)
    {
        // The class list comes first: it puts the students back to unread, and the view then
        // starts its visit from that state.
        view.setClassList(QList<PeClassPtr>{peClass});
        view.viewDidAppear();
    }
    // Lets the 10 ms input poll run a while.
    void settle(double s = 0.1) { env.scheduler.advanceSeconds(s); }
    RosterPtr roster(qint64 number) const { return UploadDatabase::rosterOfPedometer(peClass, number); }
    // What the program sent to the reader after its greeting.
    QList<QByteArray> sent() const { return device->outputReports().mid(1); }
    // The reader's side of a block read, for a test that lets time pass between link and data.
    void queueBlock(const QByteArray& block)
    {
        // Sixteen messages of three bytes carry the 48 bytes: message 0 has bytes 0 to 2, message
        // 15 has bytes 45 to 47. One more message closes the block.
        for (int i = 0; i < 16; ++i)
            device->queueInput(SimulatedReader::withChecksum(0x05, 0x0D, block.mid(i * 3, 3)));
        device->queueInput(bytes({0xFF, 0, 0, 0, 0, 0, 0, 0}));
    }
    // Pedometer 4321 links, but the reader holds its block back: the reading stays open.
    void linkWithoutData()
    {
        // Silence is set before the pedometer is placed. The link is still reported, but the
        // request for the block gets no answer. The reader stays silent until a test switches that
        // off.
        device->setSilent(true);
        device->placePedometer(4321, 5, sampleBlock());
        settle();
    }
    // The link is made in the selected class; the selection moves to `other` before the block comes.
    void readAfterTheSelectionMovesTo(const PeClassPtr& other)
    {
        // The pedometer is known when it links and no longer known when its block arrives, as
        // other does not contain 4321. The view then has a complete reading without a student and
        // opens the dialog.
        linkWithoutData();
        db.selection.setPeClass(other);
        queueBlock(sampleBlock());
        settle();
    }

    TestEnvironment env;
    UploadDatabase db{env};
    DataModel model;
    FakeUploadHost host;
    HardwareStatus status{host};
    SimulatedHub hub{status};
    // Points to the backend that usb owns, so it is valid for as long as usb is. Tests use it to
    // plug and unplug readers.
    SimulatedHidBackend* bus = nullptr;
    std::shared_ptr<SimulatedReader> device;
    std::unique_ptr<ZentoUsbManager> usb;
    PeClassPtr peClass;
};

} // namespace

class ZentoReadingTest : public QObject {
    Q_OBJECT
private slots:
    void readingIsStoredThenTheLinkEnds_data();
    void readingIsStoredThenTheLinkEnds();
    void failedStoreEndsTheLinkWithoutClearing();
    void noClassSelectedEndsTheLink();
    void unknownOrRecordedPedometerIsNotRead_data();
    void unknownOrRecordedPedometerIsNotRead();
    void warningTimerRunsOnlyWithoutData();
    void readerErrorMarksABadRead();
    void unpluggedReaderMarksTheReadingBad();
    void leavingTheTabMidReadLeavesNothingRunning();
    void sameReadingOnLaterVisitsIsStoredOnce_data();
    void sameReadingOnLaterVisitsIsStoredOnce();
    void rereadAfterAReassignStoresNothing();
    void movedReadingReadOnTheNextVisit_data();
    void movedReadingReadOnTheNextVisit();
    void dialogTwiceStoresOnce();
    void databaseChangeClosesTheDialog();
    void lostEntryOpensTheDialog();
    void linkWhileTheDialogIsOpenIsReleased();
    void dialogOkListsTheWorkout();
    void readersFollowTheView();
};

// The pedometer is cleared when clearing is allowed and also asked for; one of the two is not
// enough.
void ZentoReadingTest::readingIsStoredThenTheLinkEnds_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("userWantsClear");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("clearing not allowed") << false << false << false;
    QTest::newRow("asked for but not allowed") << false << true << false;
    QTest::newRow("allowed, not asked for") << true << false << false;
    QTest::newRow("allowed and asked for") << true << true << true;
}

// The whole path of a good reading. The end of the link doubles as the clear command, so the
// program sends it after the workout is stored; the next test shows the other outcome, where a
// failed store must leave the data in the pedometer.
void ZentoReadingTest::readingIsStoredThenTheLinkEnds()
{
    QFETCH(bool, allowed);
    QFETCH(bool, userWantsClear);
    QFETCH(bool, cleared);
    ZentoRoad road;
    road.db.appManager.setAllowsClearingOfData(allowed);
    road.env.defaults.setValue(QStringLiteral("clearPedometerAfterReading"), userWantsClear);
    ReaderView view(road.status);
    view.viewDidAppear();

    road.device->placePedometer(4321, 5, sampleBlock());
    road.settle();

    const RosterPtr roster = road.roster(4321);
    QCOMPARE(roster->workoutRecorded(), int(RosterRecorded));
    // Comparing the complete list also fixes the order and rules out extra reports: request, end
    // of link, then the greeting that follows the reader's answer.
    QCOMPARE(road.sent(), (QList<QByteArray>{readAll, cleared ? endClear : endKeep, ready}));
    QCOMPARE(road.device->lastEndLinkCleared(), std::optional<bool>(cleared));
    QCOMPARE(view.workouts().size(), 1);
    const WorkoutPtr workout = view.workouts().first()->workout();
    QCOMPARE(workout->step(), 12345);
    QCOMPARE(workout->pedometerId(), qint64(4321));
    QCOMPARE(workout->didClearData(), cleared);
    QCOMPARE(storedWorkoutCount(road.db.queue, roster), 1);
    QCOMPARE(road.status.totalWorkoutsRecorded(), qint64(1));

    // One reading gives one usage line. It names the kind of reader and the steps, and has no
    // firmware version.
    const QStringList events = road.env.consoleLines.filter(QStringLiteral("Pedometer Upload"));
    QCOMPARE(events.size(), 1);
    QVERIFY(events.first().contains(QStringLiteral("[-[ReaderView receivedAllData:fromReader:]]")));
    QVERIFY(events.first().contains(QStringLiteral("ZENTO")));
    QVERIFY(events.first().contains(QStringLiteral("12345")));
    QVERIFY(!events.first().contains(QStringLiteral("FirmwareVersion")));
    QVERIFY(!view.zento().hasWarningTimer());
}

// Clearing is allowed and asked for, and still the link ends with endKeep. The block in the
// pedometer is then the last copy of the reading, so clearing it would lose the data; left in
// place it can be read again.
void ZentoReadingTest::failedStoreEndsTheLinkWithoutClearing()
{
    ZentoRoad road;
    road.db.appManager.setAllowsClearingOfData(true);
    road.env.defaults.setValue(QStringLiteral("clearPedometerAfterReading"), true);
    ReaderView view(road.status);
    view.viewDidAppear();
    road.host.model = nullptr; // nothing can be stored

    road.device->placePedometer(4321, 5, sampleBlock());
    road.settle();

    const RosterPtr roster = road.roster(4321);
    QCOMPARE(road.sent(), (QList<QByteArray>{readAll, endKeep, ready}));
    QCOMPARE(road.device->pedometerBlock(), sampleBlock());
    QCOMPARE(roster->workoutRecorded(), int(RosterBadRead));
    QCOMPARE(view.badReads(), QList<RosterPtr>{roster});
    QVERIFY(view.workouts().isEmpty());
    QVERIFY(road.env.consoleLines.filter(QStringLiteral("Pedometer Upload")).isEmpty());
}

// Without a class there is nobody to look up, so the link is ended straight away and no block is
// requested. The pedometer keeps its data, and the student, reached through the class the road
// still holds, stays unread.
void ZentoReadingTest::noClassSelectedEndsTheLink()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    road.db.selection.setPeClass(nullptr);
    road.device->placePedometer(4321, 5, sampleBlock());
    road.settle();
    QCOMPARE(road.sent(), (QList<QByteArray>{endKeep, ready}));
    QCOMPARE(road.roster(4321)->workoutRecorded(), int(RosterNotRead));
}

void ZentoReadingTest::unknownOrRecordedPedometerIsNotRead_data()
{
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("no roster entry") << qint64(555) << false;
    QTest::newRow("student already recorded") << qint64(17) << true;
}

// Nothing at all is sent in these two cases, not even an end of link, and no dialog opens. The
// dialog is for a reading that lost its student on the way, not for a number that was unknown from
// the start.
void ZentoReadingTest::unknownOrRecordedPedometerIsNotRead()
{
    QFETCH(qint64, userId);
    QFETCH(bool, recorded);
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    if (recorded)
        road.roster(userId)->setWorkoutRecorded(RosterRecorded);
    road.device->placePedometer(userId, 2, sampleBlock());
    // Waits longer than the 2.0 s of the read warning, so a delayed reaction would be seen as
    // well.
    road.settle(3.0);
    QVERIFY(road.sent().isEmpty());
    QVERIFY(!view.zento().dialog());
}

// The timer starts with the link and runs out after 2.0 s without data. When it does, the class
// tree is sorted once, which the host counts and the test uses as the sign that it fired.
void ZentoReadingTest::warningTimerRunsOnlyWithoutData()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    // The reader stays silent after the link: the block never comes.
    road.linkWithoutData();
    QCOMPARE(road.roster(4321)->workoutRecorded(), int(RosterReading));
    QVERIFY(view.zento().hasWarningTimer());
    const int sortsAtLink = road.host.sorts;
    // With the 0.1 s already spent in linkWithoutData() this makes 1.95 s, just short of the
    // limit. The next 0.1 s brings it to 2.05 s, just past it.
    road.env.scheduler.advanceSeconds(1.85);
    QCOMPARE(road.host.sorts, sortsAtLink);
    road.env.scheduler.advanceSeconds(0.1);
    QCOMPARE(road.host.sorts, sortsAtLink + 1);
    QVERIFY(!view.zento().hasWarningTimer());

    // A block that arrives within 2.0 s stops the timer.
    road.device->setSilent(false);
    road.device->placePedometer(17, 5, sampleBlock());
    road.settle();
    QCOMPARE(road.roster(17)->workoutRecorded(), int(RosterRecorded));
    QVERIFY(!view.zento().hasWarningTimer());
}

// One damaged message among the 16 spoils the whole reading: no workout is made from the parts
// that did arrive, and the student goes on the list of bad reads.
void ZentoReadingTest::readerErrorMarksABadRead()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    road.device->setBadChecksumInDataMessage(7);
    road.device->placePedometer(4321, 5, sampleBlock());
    road.settle();
    const RosterPtr roster = road.roster(4321);
    QCOMPARE(roster->workoutRecorded(), int(RosterBadRead));
    QCOMPARE(view.badReads(), QList<RosterPtr>{roster});
    QCOMPARE(road.status.badPedometerReads().value_or(QList<RosterPtr>()), QList<RosterPtr>{roster});
    // The reader sent the ready message itself; the screen sends nothing more and the warning
    // timer is left to run.
    QCOMPARE(road.sent(), (QList<QByteArray>{readAll, bytes({0, 0x01, 0x01, 0, 0, 0, 0, 0, 0})}));
    QVERIFY(view.zento().hasWarningTimer());
    QVERIFY(view.workouts().isEmpty());
}

// The reading is open when the reader vanishes, so its block can no longer come. The view has to
// close it as a bad read, or the student would remain in the Reading state.
void ZentoReadingTest::unpluggedReaderMarksTheReadingBad()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    road.linkWithoutData();
    const RosterPtr roster = road.roster(4321);
    QCOMPARE(roster->workoutRecorded(), int(RosterReading));

    road.bus->unplug("/dev/hidraw3");
    // Removal is noticed when the manager next looks for devices, so this wait is much longer than
    // the few polls a message needs.
    road.settle(1.5);
    QVERIFY(road.usb->devices().isEmpty());
    QCOMPARE(roster->workoutRecorded(), int(RosterBadRead));
    QCOMPARE(view.badReads(), QList<RosterPtr>{roster});
}

// Leaving the tab with a reading open must end the warning timer and cut the view off from the
// reader. What happens to the reader afterwards then changes neither the sort count nor the bad
// reads.
void ZentoReadingTest::leavingTheTabMidReadLeavesNothingRunning()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    road.linkWithoutData();
    QVERIFY(view.zento().hasWarningTimer());

    view.viewWillDisappear();
    QVERIFY(!view.zento().hasWarningTimer());
    // Taken after the view has gone, so a sort made while leaving is not mistaken for one made by
    // the timer.
    const int sortsAfterLeaving = road.host.sorts;
    road.bus->unplug("/dev/hidraw3");
    // Covers both things that could still arrive: the warning at 2.0 s and the discovery that the
    // reader was unplugged.
    road.settle(2.5);
    // Neither the read warning nor the unplugged read reach a tab that is no longer shown.
    QCOMPARE(road.host.sorts, sortsAfterLeaving);
    QVERIFY(view.badReads().isEmpty());
    QVERIFY(road.status.badPedometerReads().value_or(QList<RosterPtr>()).isEmpty());
}

void ZentoReadingTest::sameReadingOnLaterVisitsIsStoredOnce_data()
{
    QTest::addColumn<int>("hoursLater");
    QTest::addColumn<int>("extraSteps");
    QTest::addColumn<int>("workouts");
    QTest::newRow("same reading, same day") << 1 << 0 << 1;
    QTest::newRow("same reading, next day") << 24 << 0 << 1;
    QTest::newRow("changed reading") << 24 << 7 << 2;
}

// Three visits with the same pedometer. Unchanged, the reading is stored on the first and
// recognised on the other two: one workout, two log lines. With 7 more steps it reads 12345, then
// 12352 twice: two workouts, one log line. The time between visits makes no difference.
void ZentoReadingTest::sameReadingOnLaterVisitsIsStoredOnce()
{
    QFETCH(int, hoursLater);
    QFETCH(int, extraSteps);
    QFETCH(int, workouts);
    ZentoRoad road;
    ReaderView view(road.status);
    const RosterPtr roster = road.roster(17);
    for (int visit = 0; visit < 3; ++visit) {
        // Leaving the tab and coming back, later that day or the next, as the tab does it.
        road.showTab(view);
        QByteArray block = sampleBlock();
        if (visit > 0)
            PedometerDataDecoder::bcdEncodeInt(12345 + extraSteps, block, 0);
        // Forgets earlier reports, so the end of link found below belongs to this visit.
        road.device->clearOutput();
        road.device->placePedometer(17, 5, block);
        road.settle();
        QCOMPARE(roster->workoutRecorded(), int(RosterRecorded));
        // The link is ended either way.
        QVERIFY(road.device->outputReports().contains(endKeep));
        // The student shows as recorded and counts as recorded, stored on this visit or before.
        QCOMPARE(road.status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 1 of 2"));
        view.viewWillDisappear();
        road.env.scheduler.shiftWallClock(std::chrono::hours(hoursLater));
    }
    QCOMPARE(storedWorkoutCount(road.db.queue, roster), workouts);
    QCOMPARE(road.env.consoleLines.filter(QStringLiteral("sent a reading that is stored already")).size(),
             extraSteps == 0 ? 2 : 1);
}

// Within one visit, student 17 is unread again after the reassign, so the pedometer is read once
// more. The view must then find the reading under student 4321, store nothing, and leave 17
// unread.
void ZentoReadingTest::rereadAfterAReassignStoresNothing()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    road.device->placePedometer(17, 5, sampleBlock());
    road.settle();
    const RosterPtr seventeen = road.roster(17);
    const RosterPtr other = road.roster(4321);
    QCOMPARE(view.workouts().size(), 1);

    // The teacher gives the reading to the student who wore the pedometer.
    WorkoutTableModel* table = view.workoutModel();
    QVERIFY(table->setData(table->index(0, WorkoutTableModel::StudentColumn), QStringLiteral("Student 4321"),
                           Qt::EditRole));
    QCOMPARE(seventeen->workoutRecorded(), int(RosterNotRead));
    QCOMPARE(other->workoutRecorded(), int(RosterRecorded));

    road.device->clearOutput();
    road.device->placePedometer(17, 5, sampleBlock());
    road.settle();
    QVERIFY(road.device->outputReports().contains(endKeep));
    QCOMPARE(storedWorkoutCount(road.db.queue, seventeen), 0);
    QCOMPARE(storedWorkoutCount(road.db.queue, other), 1);
    QCOMPARE(view.workouts().size(), 1);
    QCOMPARE(road.status.totalWorkoutsRecorded(), qint64(1));
    QCOMPARE(seventeen->workoutRecorded(), int(RosterNotRead));
}

void ZentoReadingTest::movedReadingReadOnTheNextVisit_data()
{
    QTest::addColumn<int>("hoursLater");
    QTest::addColumn<QString>("change"); // what the pedometer holds on the next visit
    QTest::addColumn<bool>("storedAgain");
    QTest::newRow("the same reading, the same day: not stored again") << 1 << "" << false;
    QTest::newRow("the same reading, the next day: not stored again") << 24 << "" << false;
    QTest::newRow("more steps: stored") << 1 << "steps" << true;
    QTest::newRow("all zeros: compared only with the student's own") << 1 << "zeros" << true;
}

// The USB counterpart of the same test for the hub: the moved workout is from an earlier visit and
// has to be found among the stored ones. The number of hours shows that a new day does not make an
// old reading new. A block of zeros matches nothing held by another student and is stored.
void ZentoReadingTest::movedReadingReadOnTheNextVisit()
{
    QFETCH(int, hoursLater);
    QFETCH(QString, change);
    QFETCH(bool, storedAgain);
    ZentoRoad road;
    ReaderView view(road.status);
    const RosterPtr noah = road.roster(17);
    const RosterPtr jackson = road.roster(4321);
    QByteArray block = change == QLatin1String("zeros") ? QByteArray(48, '\0') : sampleBlock();
    road.showTab(view);
    road.device->placePedometer(17, 5, block);
    road.settle();
    QCOMPARE(storedWorkoutCount(road.db.queue, noah), 1);

    // The teacher gives the reading to the student who wore the pedometer, and leaves the tab.
    WorkoutTableModel* table = view.workoutModel();
    QVERIFY(table->setData(table->index(0, WorkoutTableModel::StudentColumn), QStringLiteral("Student 4321"),
                           Qt::EditRole));
    view.viewWillDisappear();
    road.env.scheduler.shiftWallClock(std::chrono::hours(hoursLater));

    // Back on the tab, the pedometer nobody cleared is placed on the reader again.
    if (change == QLatin1String("steps"))
        PedometerDataDecoder::bcdEncodeInt(12345 + 7, block, 0);
    // The new visit begins with an empty list and unread students. With the same reading the text
    // therefore says 0 of 2, although Jackson still has the workout in the database.
    road.showTab(view);
    road.device->clearOutput();
    road.device->placePedometer(17, 5, block);
    road.settle();

    QVERIFY(road.device->outputReports().contains(endKeep));
    QCOMPARE(storedWorkoutCount(road.db.queue, noah), storedAgain ? 1 : 0);
    QCOMPARE(storedWorkoutCount(road.db.queue, jackson), 1);
    QCOMPARE(view.workouts().size(), storedAgain ? 1 : 0);
    QCOMPARE(noah->workoutRecorded(), int(storedAgain ? RosterRecorded : RosterNotRead));
    QCOMPARE(road.status.workoutsRecordedText(),
             storedAgain ? QStringLiteral("Workouts Recorded: 1 of 2") : QStringLiteral("Workouts Recorded: 0 of 2"));
    view.viewWillDisappear();
}

// A reading given to a student through the dialog must be recognised when the same block is given
// to the same student again. The student is still shown as recorded the second time, but no second
// workout is stored.
void ZentoReadingTest::dialogTwiceStoresOnce()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    const PeClassPtr swim = road.db.addNumberedClass(QStringLiteral("Swim"), {8});
    const RosterPtr chosen = swim->enumeratorOfRosters().first();
    for (int time = 0; time < 2; ++time) {
        // Back to the class that has 4321, otherwise the pedometer would not be read and the
        // dialog would not open on the second round.
        road.db.selection.setPeClass(road.peClass);
        road.linkWithoutData();
        // The selection moves on before the block arrives, so the dialog asks.
        road.db.selection.setPeClass(swim);
        // Empties the list as a new visit would. The workout of the first round is gone from it in
        // the second, which adds none, so the list ends up empty.
        view.clearData();
        road.queueBlock(sampleBlock());
        road.device->setSilent(false);
        road.settle();
        ChooseStudent* dialog = view.zento().dialog();
        QVERIFY(dialog);
        dialog->selectItem(ChooseStudent::RosterCombo, 0);
        // Kept off, so the pedometer is still not found in Swim the second time.
        dialog->setAssignPedometer(false);
        dialog->OKPressed();
        QVERIFY(!view.zento().dialog());
        QCOMPARE(chosen->workoutRecorded(), int(RosterRecorded));
        // deleteLater() waits for an event loop, and none runs between these steps. Sending the
        // pending deletes here destroys the closed dialog before the next round opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(storedWorkoutCount(road.db.queue, chosen), 1);
    QCOMPARE(view.workouts().size(), 0);
}

// The open dialog holds a reading and a choice of students from the earlier database. It must be
// closed and the reading dropped with a log line, or OK could store into a file that is no longer
// in use.
void ZentoReadingTest::databaseChangeClosesTheDialog()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    road.readAfterTheSelectionMovesTo(road.db.addNumberedClass(QStringLiteral("Swim"), {8}));
    QVERIFY(view.zento().dialog());
    int closed = 0;
    // The lambda holds a reference to the local counter, so the dialog has to be gone before this
    // function ends; the pending delete is sent at the end for that.
    connect(view.zento().dialog(), &ChooseStudent::closed, this, [&] { ++closed; });

    view.databaseChanged();
    QVERIFY(!view.zento().dialog());
    QCOMPARE(closed, 1);
    QCOMPARE(road.env.consoleLines.filter(QStringLiteral("before the database changed")).size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clearing is allowed and asked for, but the reading has no student yet and the teacher may cancel
// the dialog. The link is therefore ended with endKeep and the data stays in the pedometer.
void ZentoReadingTest::lostEntryOpensTheDialog()
{
    ZentoRoad road;
    road.db.appManager.setAllowsClearingOfData(true);
    road.env.defaults.setValue(QStringLiteral("clearPedometerAfterReading"), true);
    ReaderView view(road.status);
    view.viewDidAppear();
    // The selection moves to another class before the block arrives.
    road.readAfterTheSelectionMovesTo(road.db.addNumberedClass(QStringLiteral("Swim"), {8}));

    QVERIFY(view.zento().dialog());
    // The dialog carries the number and the decoded reading with it, since the link they came from
    // is already closed.
    QCOMPARE(view.zento().dialog()->pedometerNumber(), qint64(4321));
    QCOMPARE(view.zento().dialog()->pedometerData().step(), 12345);
    QVERIFY(view.zento().dialog()->isOpen());
    // Nothing is cleared before the reading has a student.
    QCOMPARE(road.sent(), (QList<QByteArray>{readAll, endKeep}));
    QVERIFY(view.workouts().isEmpty());
}

// Pedometer 8 belongs to the selected class and would normally be read. While the dialog waits for
// an answer its link is ended instead, its student stays unread, and the dialog is brought to the
// front.
void ZentoReadingTest::linkWhileTheDialogIsOpenIsReleased()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    road.readAfterTheSelectionMovesTo(road.db.addNumberedClass(QStringLiteral("Swim"), {8}));
    QVERIFY(view.zento().dialog());
    int raised = 0;
    connect(view.zento().dialog(), &ChooseStudent::raised, this, [&] { ++raised; });
    road.device->clearOutput();
    road.device->queueLinkStatus(0, 3, 8);
    road.settle();
    QCOMPARE(road.device->outputReports(), QList<QByteArray>{endKeep});
    QCOMPARE(raised, 1);
    QCOMPARE(road.db.selection.peClass()->enumeratorOfRosters().first()->workoutRecorded(), int(RosterNotRead));
}

// Pressing OK must have the same result as a normal reading: the workout is listed, stored once,
// counted, and its student shown as recorded. The dialog is taken off the view at once, but the
// object itself lives until the deferred delete.
void ZentoReadingTest::dialogOkListsTheWorkout()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    const PeClassPtr swim = road.db.addNumberedClass(QStringLiteral("Swim"), {8});
    road.readAfterTheSelectionMovesTo(swim);
    ChooseStudent* dialog = view.zento().dialog();
    QVERIFY(dialog);
    // The dialog starts on the selected class; its one student is chosen.
    QCOMPARE(dialog->comboText(ChooseStudent::ClassCombo), QStringLiteral("Swim"));
    dialog->selectItem(ChooseStudent::RosterCombo, 0);
    QVERIFY(dialog->isOKEnabled());
    // The count is noted right before OK, since opening the dialog and reading the block may have
    // sorted already.
    const int sortsBeforeOk = road.host.sorts;
    dialog->OKPressed();

    QVERIFY(!view.zento().dialog());
    // Listing the workout re-sorts the class tree once.
    QCOMPARE(road.host.sorts, sortsBeforeOk + 1);
    const RosterPtr chosen = swim->enumeratorOfRosters().first();
    QCOMPARE(view.workouts().size(), 1);
    QCOMPARE(view.workouts().first()->workout()->roster(), chosen);
    QCOMPARE(chosen->workoutRecorded(), int(RosterRecorded));
    QCOMPARE(storedWorkoutCount(road.db.queue, chosen), 1);
    QCOMPARE(road.status.totalWorkoutsRecorded(), qint64(1));
    // The deferred delete of the dialog goes through.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A reader answers to the view while the tab is shown, including one plugged in later. Once the
// view has left, a linked pedometer is released without its block being requested, so it keeps its
// reading for the next visit.
void ZentoReadingTest::readersFollowTheView()
{
    ZentoRoad road;
    ReaderView view(road.status);
    view.viewDidAppear();
    QCOMPARE(road.usb->devices().first()->delegate(), static_cast<ReaderDelegate*>(&view));
    road.bus->plug("/dev/hidraw4");
    // A new reader is found by the manager's own periodic search, so this waits longer than the
    // usual 0.1 s.
    road.settle(1.0);
    QCOMPARE(road.usb->devices().size(), 2);
    QCOMPARE(road.usb->devices().last()->delegate(), static_cast<ReaderDelegate*>(&view));
    view.viewWillDisappear();
    QCOMPARE(road.usb->devices().first()->delegate(), nullptr);
    // Without a delegate a link is ended at once.
    road.device->placePedometer(4321, 5, sampleBlock());
    road.settle();
    QCOMPARE(road.sent(), (QList<QByteArray>{endKeep, ready}));
}

// Both test files define a main() this way, so they have to be built as separate programs.
QTEST_MAIN(ZentoReadingTest)
#include "tst_zentoreading.moc"
