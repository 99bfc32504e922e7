#include "UploadFixture.h"

#include "ReaderView.h"
#include "UploadDataView.h"
#include "VelkoReader.h"

#include <QtTest>

// The program's main job, end to end on the simulated hub and the virtual clock: a hub is
// paired, the upload tab is shown with a class, and the pedometers the hub hears become the
// stored workouts of their students.
class MainRoadTest : public QObject {
    Q_OBJECT
private slots:
    void velkoReadingsBecomeWorkouts();
};

namespace {

WorkoutPtr listedWorkoutOf(ReaderView& view, qint64 pedometer)
{
    for (const WorkoutEntryPtr& entry : view.workouts()) {
        if (entry->workout()->pedometerId() == pedometer)
            return entry->workout();
    }
    return nullptr;
}

} // namespace

void MainRoadTest::velkoReadingsBecomeWorkouts()
{
    TestEnvironment env;
    UploadDatabase db(env);
    QVERIFY(db.ok);
    DataModel model;
    FakeUploadHost host;
    host.model = &model;
    host.tab = 0;
    HardwareStatus status(host);
    SimulatedHub hub(status);

    const PeClassPtr gym = db.addNumberedClass(QStringLiteral("Gym"), {1, 2, 3, 4, 5});
    const PeClassPtr dance = db.addNumberedClass(QStringLiteral("Dance"), {9});
    const auto roster = [&](qint64 number) { return UploadDatabase::rosterOfPedometer(gym, number); };

    // The hub attaches and is paired; the set-up tab opens.
    QVERIFY(!status.isSetupReady());
    QVERIFY(hub.attachAndPair(env.scheduler));
    QVERIFY(status.isSetupReady());
    QCOMPARE(host.setupLabels, QStringList{QStringLiteral("Pedometer Setup")});

    // The upload tab is selected with the class.
    db.selection.setPeClass(gym);
    host.tab = 1;
    UploadDataView upload(status);
    upload.viewWillAppear();
    upload.viewDidAppear();
    QVERIFY(!upload.showedPedoError());
    QVERIFY(!upload.isChooseClassAlertShown());
    QCOMPARE(host.lastRecordedText(), QStringLiteral("Workouts Recorded: 0 of 5"));
    ReaderView* view = upload.hubReaderView();
    QVERIFY(view);

    // Readings arrive: 2 first sends a zero user id, 4 never completes, 9 belongs to another class.
    const auto one = hub.addPedometer(1, 1100);
    hub.addPedometer(2, 1200, 1.0, [](auto& setup) {
        setup.userId = 0;
        setup.recoverAfterRereads = 1;
    });
    hub.addPedometer(3, 1300);
    const auto slow = hub.addPedometer(4, 1400, 1.0, [](auto& setup) { setup.receivedData = false; });
    hub.addPedometer(5, 1500);
    hub.addPedometer(9, 1900);
    env.scheduler.advanceSeconds(10.0);

    for (qint64 number : {1, 2, 3, 5}) {
        const WorkoutPtr workout = listedWorkoutOf(*view, number);
        QVERIFY2(workout, qPrintable(QStringLiteral("pedometer %1").arg(number)));
        QCOMPARE(workout->roster(), roster(number));
        QCOMPARE(workout->step(), int(1000 + 100 * number));
        QCOMPARE(workout->mvpa(), int(600 + number));
        QCOMPARE(workout->actTime(), int(1200 + number));
        QCOMPARE(workout->mvpa80(), 100);
        QCOMPARE(workout->spm(), 100); // level 3: 70 + 10 x 3
        QCOMPARE(workout->readTime(), QStringLiteral("2015-03-09 08:45:00"));
        QCOMPARE(storedWorkoutCount(db.queue, roster(number)), 1);
        QCOMPARE(roster(number)->workoutRecorded(), int(ReaderView::Recorded));
        QCOMPARE(hub.commandsTo(number, QStringLiteral("StopBeaconing")).size(), 1);
    }
    QVERIFY(!hub.commandsTo(2, QStringLiteral("ReReadPedometerData")).isEmpty());
    QCOMPARE(view->workouts().size(), 4);
    QCOMPARE(host.lastRecordedText(), QStringLiteral("Workouts Recorded: 4 of 5"));
    const QStringList uploads = env.consoleLines.filter(QStringLiteral("Pedometer Upload"));
    QCOMPARE(uploads.size(), 4);
    QVERIFY(uploads.first().contains(QStringLiteral("VELKO")));
    QVERIFY(uploads.first().contains(QStringLiteral("v2")));
    QVERIFY(uploads.first().contains(QStringLiteral("[-[ReaderView postWorkouWithData:forReaderOperation:]]")));
    QVERIFY(host.sorts > 0);
    QCOMPARE(storedWorkoutCount(db.queue, UploadDatabase::rosterOfPedometer(dance, 9)), 0);
    QCOMPARE(roster(4)->workoutRecorded(), int(ReaderView::Reading));

    // The one that never completes is a bad read 58.0 s after its reader was made, not before.
    VelkoReaderPtr slowReader;
    const QList<VelkoReaderPtr> readersNow = view->velkoReaders().value_or(QList<VelkoReaderPtr>());
    for (const VelkoReaderPtr& reader : readersNow) {
        if (reader->userID() == 4)
            slowReader = reader;
    }
    QVERIFY(slowReader);
    const qint64 age = slowReader->createdDate().msecsTo(env.scheduler.now());
    env.scheduler.advance(Scheduler::Duration(57900 - age));
    QCOMPARE(roster(4)->workoutRecorded(), int(ReaderView::Reading));
    env.scheduler.advanceSeconds(1.6);
    QCOMPARE(roster(4)->workoutRecorded(), int(ReaderView::BadRead));

    // A complete reading that comes late is still stored.
    hub.simulator->setup(slow).receivedData = true;
    env.scheduler.advanceSeconds(1.5);
    QVERIFY(listedWorkoutOf(*view, 4));
    QCOMPARE(roster(4)->workoutRecorded(), int(ReaderView::Recorded));
    QCOMPARE(host.lastRecordedText(), QStringLiteral("Workouts Recorded: 5 of 5"));

    // A second reading of a listed pedometer stops it and stores nothing more.
    hub.simulator->transmit(one);
    env.scheduler.advanceSeconds(0.5);
    QCOMPARE(hub.commandsTo(1, QStringLiteral("StopBeaconing")).size(), 2);
    QCOMPARE(storedWorkoutCount(db.queue, roster(1)), 1);
    QCOMPARE(view->workouts().size(), 5);
    QCOMPARE(status.totalWorkoutsRecorded(), 5);

    // Leaving the tab stops every reader, empties the list and resets the states.
    const QList<VelkoReaderPtr> readers = *view->velkoReaders();
    QCOMPARE(readers.size(), 5);
    QMap<qint64, int> stopsBefore;
    for (qint64 number : {1, 2, 3, 4, 5})
        stopsBefore[number] = hub.commandsTo(number, QStringLiteral("StopBeaconing")).size();
    upload.viewWillDisappear();
    host.tab = 0;
    for (qint64 number : {1, 2, 3, 4, 5}) {
        QCOMPARE(hub.commandsTo(number, QStringLiteral("StopBeaconing")).size(), stopsBefore[number] + 1);
        QCOMPARE(roster(number)->workoutRecorded(), int(ReaderView::NotRead));
    }
    for (const VelkoReaderPtr& reader : readers)
        QVERIFY(!reader->isTimerRunning());
    QVERIFY(view->workouts().isEmpty());
    QVERIFY(!view->velkoReaders());
    QVERIFY(!view->hasPingTimer());

    // Coming back starts the count anew.
    host.tab = 1;
    upload.viewWillAppear();
    upload.viewDidAppear();
    QCOMPARE(host.lastRecordedText(), QStringLiteral("Workouts Recorded: 0 of 5"));
    QCOMPARE(status.totalWorkoutsRecorded(), 0);
    QVERIFY(view->workouts().isEmpty());
    QCOMPARE(view->velkoReaders()->size(), 0);
    QCOMPARE(storedWorkoutCount(db.queue, roster(1)), 1);
    upload.viewWillDisappear();
}

QTEST_MAIN(MainRoadTest)
#include "tst_mainroad.moc"
