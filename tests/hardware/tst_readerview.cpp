/*
 * Checks ReaderView against a simulated hub, a test database and a clock that a test advances by
 * hand. A test selects a class, builds the view and either hands it a workout directly or lets a
 * simulated pedometer send while the scheduler runs. It then compares several records of the same
 * event: the workout list with its table, the state of the student's roster entry, the workouts
 * stored in the database, the count in the hardware status and the console lines. Readings and
 * time-out checks come due on the scheduler, so the times a test advances by decide how many have
 * happened before it compares.
 */
#include "UploadFixture.h"

#include "KYTPedometerConnection.h"
#include "KYTPedometerData.h"
#include "KytConstants.h"
#include "ReaderView.h"
#include "Strings.h"
#include "VelkoReader.h"
#include "WorkoutTableModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QtTest>

namespace {

// Everything the reading screen stands on, in the order it must be built and torn down.
struct Road {
    // Stores go through the model that host points to. It is a plain pointer, so a test can set it
    // to null later and make its stores fail.
    Road() { host.model = &model; }

    // A class whose students hold those pedometers, selected, with the hub paired.
    PeClassPtr pairedGym(const QList<qint64>& pedometers)
    {
        // The result is null when the pairing fails. Callers check it with QVERIFY before going
        // on, since QVERIFY leaves just the function it stands in and could not end the test from
        // inside a helper.
        const PeClassPtr peClass = db.addNumberedClass(QStringLiteral("Gym"), pedometers);
        db.selection.setPeClass(peClass);
        return hub.attachAndPair(env.scheduler) ? peClass : nullptr;
    }

    // C++ builds members in the order they are declared and destroys them in reverse. Here db
    // takes env, status takes host and hub takes status, so a member moved above the one it refers
    // to would be given an object that is not built yet. A view declared after the Road in a test
    // is gone before these are.
    TestEnvironment env;
    UploadDatabase db{env};
    DataModel model;
    FakeUploadHost host;
    HardwareStatus status{host};
    SimulatedHub hub{status};
};

// Builds a reading without a pedometer. Both durations are in seconds: an actTime of 3725 is 3600
// + 2 * 60 + 5 and appears in the table as 1:02:05, an mvpa of 65 appears as 1:05. Fields not set
// here keep their defaults.
PedometerData reading(qint32 steps, double actTime, double mvpa, const QString& readTime)
{
    PedometerData::Fields fields;
    fields.spm = 3;
    fields.step = steps;
    fields.actTime = actTime;
    fields.mvpa = mvpa;
    fields.readTime = readTime;
    return PedometerData(fields);
}

// The teacher picks another student in the Student cell of the row.
bool giveRowTo(ReaderView& view, int row, const QString& student)
{
    // The row is the one the table shows, sorted by pedometer number, and not a position in
    // workouts(). The result is false when the name fits no student or more than one, so callers
    // wrap the call in QVERIFY.
    const QModelIndex cell = view.workoutModel()->index(row, WorkoutTableModel::StudentColumn);
    return view.workoutModel()->setData(cell, student, Qt::EditRole);
}

// A workout that is stored from a pedometer's reading leaves one such line on the console, so the
// number of lines tells whether a reading was taken as new. The text may stand anywhere in the
// line.
int usageEvents(const QStringList& lines)
{
    return int(lines.filter(QStringLiteral("Pedometer Upload")).size());
}

} // namespace

// The reading screen: its workout table, the time-out check, failed and repeated stores.
class ReaderViewTest : public QObject {
    Q_OBJECT
private slots:
    void tableShowsWorkoutsByPedometerNumber();
    void deleteUsesTheShownOrder();
    void deleteThatFailsKeepsTheRow();
    // Qt Test finds this slot by its suffix _data, calls it first and then runs the slot of the
    // same name once for each row it added. The two names must change together, or the test runs
    // without its rows.
    void clearedDataColumn_data();
    void clearedDataColumn();
    void reassignByPositionOrByUniqueText();
    void readingTimesOut_data();
    void readingTimesOut();
    void failedStoreIsRetriedThenStopped();
    void readingStoredBeforeIsNotStoredAgain();
    void hubReadingAfterDeleteOrReassign_data();
    void hubReadingAfterDeleteOrReassign();
    void movedReadingReadOnTheNextVisit_data();
    void movedReadingReadOnTheNextVisit();
    void studentShownAsRecordedIsCountedOnce();
    void databaseChangeForgetsTheOldFile();
    void readingsAreUsedOnlyOnTheUploadTabWithAClass_data();
    void readingsAreUsedOnlyOnTheUploadTabWithAClass();
    void hardwareIssueMarksABadRead();
    void invalidUserIdIsLoggedAndDropped();
    void studentPickedInTheComboBoxMovesTheWorkout();
    void usbReadersAreServedWhileTheViewIsShown();
};

// The pedometers are added as 12, 5, 9, which is the order of neither the table nor the list, so a
// missing sort would show. The table has to give 5, 9, 12 while workouts() begins with 9, the last
// one added.
void ReaderViewTest::tableShowsWorkoutsByPedometerNumber()
{
    Road road;
    const PeClassPtr peClass = road.db.addNumberedClass(QStringLiteral("Gym"), {12, 5, 9});
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    // Attached before the first workout is added, so it watches the model's signals during each
    // insertion. In this reporting mode a broken model rule fails the test instead of just being
    // logged.
    QAbstractItemModelTester tester(view.workoutModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    for (qint64 number : {12, 5, 9}) {
        const RosterPtr roster = UploadDatabase::rosterOfPedometer(peClass, number);
        view.addWorkout(road.model.newWorkoutForRoster(
            roster, 3, reading(qint32(number * 100), 3725, 65, QStringLiteral("2015-03-09 08:00:00")), number));
    }
    // The list runs newest first; the table by pedometer number.
    QCOMPARE(view.workouts().first()->workout()->pedometerId(), 9);
    WorkoutTableModel* table = view.workoutModel();
    QCOMPARE(table->rowCount(), 3);
    QStringList shown;
    for (int row = 0; row < 3; ++row)
        shown << table->index(row, WorkoutTableModel::PedometerColumn).data().toString();
    QCOMPARE(shown, QStringList({QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("12")}));
    QCOMPARE(table->index(0, WorkoutTableModel::StudentColumn).data().toString(), QStringLiteral("Student 5"));
    // The steps were set to the pedometer number times 100, so 500 in row 0 proves that the cells
    // of the row belong to pedometer 5 and were not mixed up by the sort.
    QCOMPARE(table->index(0, WorkoutTableModel::StepsColumn).data().toInt(), 500);
    QCOMPARE(table->index(0, WorkoutTableModel::ActivityTimeColumn).data().toString(), QStringLiteral("1:02:05"));
    QCOMPARE(table->index(0, WorkoutTableModel::MvpaColumn).data().toString(), QStringLiteral("1:05"));
    QCOMPARE(table->objectValue(1, 3), QVariant());
    QCOMPARE(road.status.totalWorkoutsRecorded(), 3);
}

// Row 0 of the table is pedometer 5, while position 0 of workouts() is pedometer 9. A delete that
// used the row as a position in the list would remove the wrong student's workout, which is why
// the stored count of all three students is checked.
void ReaderViewTest::deleteUsesTheShownOrder()
{
    Road road;
    const PeClassPtr peClass = road.db.addNumberedClass(QStringLiteral("Gym"), {12, 5, 9});
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    for (qint64 number : {12, 5, 9}) {
        view.addWorkout(road.model.newWorkoutForRoster(UploadDatabase::rosterOfPedometer(peClass, number), 3,
                                                       reading(100, 60, 30, QStringLiteral("2015-03-09 08:00:00")),
                                                       number));
    }
    // Read before the delete because the text changes with it. Both texts are compared further
    // down: the first number drops from 3 to 2, and the second stays 3 because it is the size of
    // the class.
    const QString before = road.status.workoutsRecordedText();

    DeletableTable* table = qobject_cast<DeletableTable*>(view.view()->findChild<DeletableTable*>());
    QVERIFY(table);
    // deletePressed() takes no row and works on the selection of the table, so a full row is
    // selected first, as a click would do it.
    table->selectionModel()->select(view.workoutModel()->index(0, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.deletePressed();

    QCOMPARE(storedWorkoutCount(road.db.queue, UploadDatabase::rosterOfPedometer(peClass, 5)), 0);
    QCOMPARE(storedWorkoutCount(road.db.queue, UploadDatabase::rosterOfPedometer(peClass, 9)), 1);
    QCOMPARE(storedWorkoutCount(road.db.queue, UploadDatabase::rosterOfPedometer(peClass, 12)), 1);
    QCOMPARE(view.workoutModel()->rowCount(), 2);
    QCOMPARE(view.workoutModel()->index(0, 1).data().toString(), QStringLiteral("9"));
    // Pedometer 9 has moved up into row 0. Were the selection kept by row, a second press of
    // delete would remove that workout without the teacher having picked it.
    QVERIFY(!table->selectionModel()->hasSelection());
    // The student has no workout of this visit any more: one fewer is counted, and the
    // student is no longer shown as read.
    QCOMPARE(before, QStringLiteral("Workouts Recorded: 3 of 3"));
    QCOMPARE(road.status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 2 of 3"));
    // QCOMPARE expects both sides to have the same type, so the enum value is cast to int.
    QCOMPARE(UploadDatabase::rosterOfPedometer(peClass, 5)->workoutRecorded(), int(ReaderView::NotRead));
    QCOMPARE(UploadDatabase::rosterOfPedometer(peClass, 9)->workoutRecorded(), int(ReaderView::Recorded));
}

// The row may go only when the workout is really gone from the database through this delete. When
// the removal fails, the row stays and one alert tells the teacher.
void ReaderViewTest::deleteThatFailsKeepsTheRow()
{
    Road road;
    const PeClassPtr peClass = road.db.addNumberedClass(QStringLiteral("Gym"), {3});
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    const WorkoutPtr workout = road.model.newWorkoutForRoster(
        UploadDatabase::rosterOfPedometer(peClass, 3), 3, reading(100, 60, 30, QStringLiteral("2015-03-09 08:00:00")), 3);
    view.addWorkout(workout);
    QVERIFY(workout->remove()); // gone behind the screen's back: the screen's delete cannot succeed

    view.deleteRows({0});
    QCOMPARE(view.workoutModel()->rowCount(), 1);
    // The size is compared before first() is called: a failed QCOMPARE leaves the test, so first()
    // is not reached on an empty list.
    QCOMPARE(road.env.alerts.shown.size(), 1);
    QCOMPARE(road.env.alerts.shown.first().alert.messageText,
             Strings::localized(QStringLiteral("UPLOAD_DELETE_FAILED_TITLE")));
}

// The text follows a fixed order of precedence. A workout whose pedometer was cleared shows Clear
// whatever the settings say now; otherwise Pending needs both clearing to be allowed and the user
// to ask for it; the rest is N/A. The last row has all three true and proves that Clear wins over
// Pending.
void ReaderViewTest::clearedDataColumn_data()
{
    QTest::addColumn<bool>("allowsClearing");
    QTest::addColumn<bool>("clearAfterReading");
    QTest::addColumn<bool>("didClear");
    QTest::addColumn<QString>("text");
    QTest::newRow("cleared, clearing not allowed") << false << false << true << "Clear";
    QTest::newRow("clearing allowed and asked") << true << true << false << "Pending";
    QTest::newRow("clearing allowed, not asked") << true << false << false << "N/A";
    QTest::newRow("asked but not allowed") << false << true << false << "N/A";
    QTest::newRow("cleared while pending") << true << true << true << "Clear";
}

void ReaderViewTest::clearedDataColumn()
{
    QFETCH(bool, allowsClearing);
    QFETCH(bool, clearAfterReading);
    QFETCH(bool, didClear);
    QFETCH(QString, text);
    Road road;
    // Both settings are in place before the view and its row exist, so the cell is worked out from
    // them from the start.
    road.db.appManager.setAllowsClearingOfData(allowsClearing);
    road.env.defaults.setValue(QStringLiteral("clearPedometerAfterReading"), clearAfterReading);
    const PeClassPtr peClass = road.db.addNumberedClass(QStringLiteral("Gym"), {3});
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    const WorkoutPtr workout = road.model.newWorkoutForRoster(
        UploadDatabase::rosterOfPedometer(peClass, 3), 3, reading(100, 60, 30, QStringLiteral("2015-03-09 08:00:00")), 3);
    workout->setDidClearData(didClear);
    view.addWorkout(workout);
    QCOMPARE(view.workoutModel()->index(0, WorkoutTableModel::ClearedDataColumn).data().toString(), text);

    view.viewDidAppear();
    // Whether the column is shown depends on the permission alone, not on the user's wish. In the
    // row "clearing allowed, not asked" the column is visible and holds N/A. The view's own answer
    // and the hidden state of the table widget must agree.
    QCOMPARE(view.isClearedDataColumnVisible(), allowsClearing);
    view.view();
    QCOMPARE(view.workoutTable()->isColumnHidden(WorkoutTableModel::ClearedDataColumn), !allowsClearing);
    view.viewWillDisappear();
}

// A name typed as text moves a workout when exactly one student has it; a position in the list of
// names works even for students who share a name. A refused edit must leave the workout with its
// student. An accepted one moves the stored workout and the Recorded state together and leaves the
// total at 1.
void ReaderViewTest::reassignByPositionOrByUniqueText()
{
    Road road;
    const PeClassPtr peClass = road.db.addClass(QStringLiteral("Gym"));
    const RosterPtr ann = road.db.addStudent(peClass, QStringLiteral("Ann"), QStringLiteral("Kim"), 1);
    const RosterPtr samA = road.db.addStudent(peClass, QStringLiteral("Sam"), QStringLiteral("Lee"), 2);
    const RosterPtr samB = road.db.addStudent(peClass, QStringLiteral("Sam"), QStringLiteral("Lee"), 3);
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    const WorkoutPtr workout =
        road.model.newWorkoutForRoster(ann, 3, reading(100, 60, 30, QStringLiteral("2015-03-09 08:00:00")), 1);
    view.addWorkout(workout);
    WorkoutTableModel* table = view.workoutModel();
    // This index is kept for several edits. That works because the table has a single row, which a
    // sort cannot move elsewhere.
    const QModelIndex student = table->index(0, WorkoutTableModel::StudentColumn);
    // The shared name is listed twice. Merging the two would shift the positions, and position 2
    // would no longer match rosterList().at(2), which the pick below relies on.
    QCOMPARE(student.data(WorkoutTableModel::StudentNamesRole).toStringList(),
             QStringList({QStringLiteral("Ann Kim"), QStringLiteral("Sam Lee"), QStringLiteral("Sam Lee")}));

    // Two students share the typed name: the text does not say which one is meant.
    QVERIFY(!table->setData(student, QStringLiteral("Sam Lee"), Qt::EditRole));
    QCOMPARE(workout->roster(), ann);
    QVERIFY(!table->setData(student, QStringLiteral("Nobody"), Qt::EditRole));
    QCOMPARE(workout->roster(), ann);

    // Picked from the list, the position decides.
    QCOMPARE(ann->workoutRecorded(), int(ReaderView::Recorded));
    QVERIFY(table->setData(student, 2, WorkoutTableModel::StudentIndexRole));
    const RosterPtr picked = view.workouts().first()->rosterList().at(2);
    QCOMPARE(workout->roster(), picked);
    // Nothing but the name separates the two in this list, so either may stand at position 2. The
    // test accepts both and goes on with the one it found.
    QVERIFY(picked == samA || picked == samB);
    QCOMPARE(storedWorkoutCount(road.db.queue, picked), 1);
    QCOMPARE(storedWorkoutCount(road.db.queue, ann), 0);
    // The colours follow the workout; it is still one workout recorded.
    QCOMPARE(ann->workoutRecorded(), int(ReaderView::NotRead));
    QCOMPARE(picked->workoutRecorded(), int(ReaderView::Recorded));
    QCOMPARE(road.status.totalWorkoutsRecorded(), 1);

    QVERIFY(table->setData(student, QStringLiteral("Ann Kim"), Qt::EditRole));
    QCOMPARE(workout->roster(), ann);
    QCOMPARE(picked->workoutRecorded(), int(ReaderView::NotRead));
    QCOMPARE(ann->workoutRecorded(), int(ReaderView::Recorded));
    QCOMPARE(road.status.totalWorkoutsRecorded(), 1);
}

// Counted from the start, checks fall on multiples of 1.5 s, such as 58.5 and 60.0. A reader made
// at 0.5 is 58.0 s old at 58.5 and is marked there. One made at 0.6 is 57.9 s old at 58.5, is
// passed over, and is marked at 60.0 with an age of 59.4 s. The middle column lies 0.1 s before
// the check that marks it.
void ReaderViewTest::readingTimesOut_data()
{
    QTest::addColumn<double>("createdAfter"); // after the time-out checks began
    QTest::addColumn<double>("stillReadingAt");
    QTest::addColumn<double>("badReadAt");
    // The checks run every 1.5 s from the first reading; a reader is marked at the first check
    // that finds it 58.0 s old or older.
    QTest::newRow("58.0 s at a check") << 0.5 << 58.4 << 58.5;
    QTest::newRow("57.9 s at a check waits for the next") << 0.6 << 59.9 << 60.0;
}

// Follows one reader from its first, incomplete reading past the time-out to a late complete one.
// The old pedometer is there to start the checks at a known moment, so that the age of the second
// reader at a check can be chosen freely.
void ReaderViewTest::readingTimesOut()
{
    QFETCH(double, createdAfter);
    QFETCH(double, stillReadingAt);
    QFETCH(double, badReadAt);
    Road road;
    const PeClassPtr peClass = road.pairedGym({1, 2});
    QVERIFY(peClass);
    ReaderView view(road.status);
    view.viewDidAppear();

    // An old pedometer's reading is dropped, but it starts the checks.
    const auto old = road.hub.addPedometer(1, 100, 0, [](auto& setup) { setup.majorVersion = 255; });
    // With receivedData false the pedometer reports in without a complete reading. That opens a
    // reader and puts the student in the Reading state, where the time-out can find it.
    const auto slow = road.hub.addPedometer(2, 200, 0, [](auto& setup) { setup.receivedData = false; });
    road.env.scheduler.runDue();
    // Taken right before the first transmission, with no time passing in between, so it is also
    // the moment the checks count from.
    const double start = road.env.scheduler.elapsed().count() / 1000.0;
    road.hub.simulator->transmit(old);
    road.env.scheduler.runDue();
    QVERIFY(view.hasPingTimer());
    // The timer runs although no reader was made, which shows that the dropped reading reached the
    // view.
    QVERIFY(view.velkoReaders()->isEmpty());

    road.hub.simulator->transmit(slow, createdAfter);
    road.env.scheduler.advanceSeconds(createdAfter);
    const RosterPtr roster = UploadDatabase::rosterOfPedometer(peClass, 2);
    QCOMPARE(view.velkoReaders()->size(), 1);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::Reading));

    // Moves to a time counted from start by advancing just what is left. After the 0.5 s already
    // passed, advanceTo(58.4) advances 57.9 s; advancing the full 58.4 s would land beyond the
    // check at 58.5.
    const auto advanceTo = [&](double t) {
        road.env.scheduler.advance(seconds(start + t) - road.env.scheduler.elapsed());
    };
    advanceTo(stillReadingAt);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::Reading));
    advanceTo(badReadAt);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::BadRead));
    // A time-out is not an incomplete upload to warn about.
    QVERIFY(view.badReads().isEmpty());
    QVERIFY(!road.status.badPedometerReads());

    // The reader stays, so a complete reading that comes later is still stored.
    road.hub.simulator->setup(slow).receivedData = true;
    road.hub.simulator->transmit(slow);
    road.env.scheduler.advanceSeconds(0.1);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::Recorded));
    QCOMPARE(view.workouts().size(), 1);
    QCOMPARE(storedWorkoutCount(road.db.queue, roster), 1);
    view.viewWillDisappear();
}

// A failed store is tried again with the next reading, up to three times, and then the pedometer
// is told to stop and the student is left as a bad read until the visit ends. The pedometer sends
// once a second, so the times below set the number of attempts.
void ReaderViewTest::failedStoreIsRetriedThenStopped()
{
    Road road;
    const PeClassPtr peClass = road.pairedGym({4});
    QVERIFY(peClass);
    ReaderView view(road.status);
    view.viewDidAppear();
    road.host.model = nullptr; // nowhere to store: every store fails

    const RosterPtr roster = UploadDatabase::rosterOfPedometer(peClass, 4);
    const auto pedometer = road.hub.addPedometer(4, 400, 1.0);
    // Long enough for the reading at 1.0 s and too short for the next one: exactly one store has
    // failed, and no stop command may have gone out yet.
    road.env.scheduler.advanceSeconds(1.05);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::BadRead));
    QCOMPARE(view.badReads(), QList<RosterPtr>{roster});
    // The status holds no list at all until there is a bad read. value_or() turns that case into
    // an empty list, so a failure is reported as a difference instead of reading a missing value.
    QCOMPARE(road.status.badPedometerReads().value_or(QList<RosterPtr>{}), QList<RosterPtr>{roster});
    QVERIFY(view.velkoReaders()->isEmpty()); // dropped, so the next reading tries afresh
    QVERIFY(road.hub.commandsTo(4, QStringLiteral("StopBeaconing")).isEmpty());

    road.env.scheduler.advanceSeconds(2.0);
    // Readings at 1.0, 2.0 and 3.0 s have now failed, and the third brings the stop command.
    QCOMPARE(road.env.consoleLines.filter(QStringLiteral("could not be stored")).size(), 3);
    QCOMPARE(road.hub.commandsTo(4, QStringLiteral("StopBeaconing")).size(), 1);
    // This time the reader is kept. It remembers that the view gave up, whereas a fresh one would
    // start the attempts again.
    QCOMPARE(view.velkoReaders()->size(), 1);

    // Given up for this visit: a storable reading now only stops the pedometer again.
    road.host.model = &road.model;
    road.hub.simulator->transmit(pedometer);
    road.env.scheduler.advanceSeconds(0.5);
    QCOMPARE(road.hub.commandsTo(4, QStringLiteral("StopBeaconing")).size(), 2);
    QVERIFY(view.workouts().isEmpty());
    QCOMPARE(storedWorkoutCount(road.db.queue, roster), 0);
    QCOMPARE(usageEvents(road.env.consoleLines), 0);
    QCOMPARE(road.status.totalWorkoutsRecorded(), 0);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::BadRead));
    view.viewWillDisappear();
}

// A reading the student already has is not stored or listed a second time, yet the student is
// shown and counted as recorded and the pedometer is stopped as after a normal store.
void ReaderViewTest::readingStoredBeforeIsNotStoredAgain()
{
    Road road;
    const PeClassPtr peClass = road.pairedGym({6});
    QVERIFY(peClass);
    const RosterPtr roster = UploadDatabase::rosterOfPedometer(peClass, 6);
    // What the pedometer will send was stored on an earlier visit.
    PedometerData::Fields fields;
    // These values have to match what the simulator sends for pedometer 6 with 600 steps. If its
    // defaults change, they must change here too, or the reading counts as a new one and a second
    // workout is stored.
    fields.spm = 3;
    fields.step = 600;
    fields.mvpa = 606;
    fields.actTime = 1206;
    fields.mvpa80 = 100;
    fields.readTime = QStringLiteral("2015-03-09 08:45:00");
    QVERIFY(road.model.newWorkoutForRoster(roster, 3, PedometerData(fields), 6));

    ReaderView view(road.status);
    view.viewDidAppear();
    road.hub.addPedometer(6, 600, 1.0);
    road.env.scheduler.advanceSeconds(1.2);

    QCOMPARE(storedWorkoutCount(road.db.queue, roster), 1);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::Recorded));
    // The list holds what was stored on this visit, so it stays empty although the count below is
    // 1.
    QVERIFY(view.workouts().isEmpty());
    // Shown as recorded, the student counts as recorded.
    QCOMPARE(road.status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 1 of 1"));
    QCOMPARE(road.hub.commandsTo(6, QStringLiteral("StopBeaconing")).size(), 1);
    QCOMPARE(usageEvents(road.env.consoleLines), 0);
    view.viewWillDisappear();
}

void ReaderViewTest::hubReadingAfterDeleteOrReassign_data()
{
    QTest::addColumn<bool>("reassign");
    QTest::newRow("deleted: read and stored again") << false;
    QTest::newRow("given to another student: not stored again") << true;
}

// Both ways the student of pedometer 6 loses the workout and is shown as not read, but the next
// reading is treated differently. After a delete the reading exists nowhere and is stored again;
// after a reassign it exists under student 7 and must not come back under student 6.
void ReaderViewTest::hubReadingAfterDeleteOrReassign()
{
    QFETCH(bool, reassign);
    Road road;
    const PeClassPtr peClass = road.pairedGym({6, 7});
    QVERIFY(peClass);
    const RosterPtr six = UploadDatabase::rosterOfPedometer(peClass, 6);
    const RosterPtr seven = UploadDatabase::rosterOfPedometer(peClass, 7);
    ReaderView view(road.status);
    view.viewDidAppear();
    const auto pedometer = road.hub.addPedometer(6, 600, 1.0);
    road.env.scheduler.advanceSeconds(1.2);
    QCOMPARE(view.workouts().size(), 1);
    QCOMPARE(road.status.totalWorkoutsRecorded(), 1);

    if (reassign) {
        QVERIFY(giveRowTo(view, 0, QStringLiteral("Student 7")));
        QCOMPARE(six->workoutRecorded(), int(ReaderView::NotRead));
        QCOMPARE(seven->workoutRecorded(), int(ReaderView::Recorded));
    } else {
        view.deleteRows({0});
        QCOMPARE(six->workoutRecorded(), int(ReaderView::NotRead));
        QCOMPARE(road.status.totalWorkoutsRecorded(), 0);
        // The reader goes with the deleted workout. A reader that still counted its reading as
        // done would keep the next one from being stored.
        QVERIFY(view.velkoReaders()->isEmpty());
    }

    // The pedometer sends its reading again.
    road.hub.simulator->startTransmitting(pedometer, 1.0, 0.1);
    road.env.scheduler.advanceSeconds(3.0);
    // Deleted: student 6 has one workout and student 7 none. Reassigned: the other way round. The
    // total is 1 in both cases, so a reading stored twice would show as 2.
    QCOMPARE(storedWorkoutCount(road.db.queue, six), reassign ? 0 : 1);
    QCOMPARE(storedWorkoutCount(road.db.queue, seven), reassign ? 1 : 0);
    QCOMPARE(view.workouts().size(), 1);
    QCOMPARE(road.status.totalWorkoutsRecorded(), 1);
    QCOMPARE(six->workoutRecorded(), int(reassign ? ReaderView::NotRead : ReaderView::Recorded));
    view.viewWillDisappear();
}

void ReaderViewTest::movedReadingReadOnTheNextVisit_data()
{
    QTest::addColumn<QString>("change"); // what the pedometer holds on the next visit
    QTest::addColumn<bool>("storedAgain");
    QTest::newRow("the same reading: not stored again") << "" << false;
    QTest::newRow("more steps: stored") << "steps" << true;
    QTest::newRow("another read time: stored") << "read time" << true;
    QTest::newRow("all zeros: compared only with the student's own") << "zeros" << true;
}

// Covers the same question across two visits, where the view no longer lists the moved workout and
// the match has to come from what is stored. A difference in steps or read time makes it a new
// reading. Readings of all zeros look alike whoever wore the pedometer, so one held by another
// student is no match.
void ReaderViewTest::movedReadingReadOnTheNextVisit()
{
    QFETCH(QString, change);
    QFETCH(bool, storedAgain);
    Road road;
    const PeClassPtr peClass = road.pairedGym({4, 5});
    QVERIFY(peClass);
    const RosterPtr noah = UploadDatabase::rosterOfPedometer(peClass, 4);
    const RosterPtr jackson = UploadDatabase::rosterOfPedometer(peClass, 5);
    ReaderView view(road.status);
    view.setClassList(QList<PeClassPtr>{peClass});
    view.viewDidAppear();
    const auto pedometer = road.hub.addPedometer(4, 12345, 1.0, [&](HubSimulator::PedometerSetup& s) {
        if (change == QLatin1String("zeros")) {
            s.steps = 0;
            s.mvpa = 0;
            s.actTime = 0;
            s.mvpa80 = 0;
        }
    });
    road.env.scheduler.advanceSeconds(1.2);
    QCOMPARE(storedWorkoutCount(road.db.queue, noah), 1);

    // The teacher gives the reading to the student who wore the pedometer, and leaves the tab.
    QVERIFY(giveRowTo(view, 0, QStringLiteral("Student 5")));
    view.viewWillDisappear();

    // Back on the tab, the pedometer nobody cleared sends again.
    HubSimulator::PedometerSetup& setup = road.hub.simulator->setup(pedometer);
    if (change == QLatin1String("steps"))
        setup.steps += 7;
    else if (change == QLatin1String("read time"))
        setup.readTime = QStringLiteral("2015-03-10 08:45:00");
    // Drops the commands of the first visit, so that the stop command found below was sent on this
    // one.
    road.hub.simulator->clearJournal();
    view.setClassList(QList<PeClassPtr>{peClass});
    view.viewDidAppear();
    road.hub.simulator->startTransmitting(pedometer, 1.0, 0.1);
    road.env.scheduler.advanceSeconds(3.0);

    // Jackson keeps his one workout in every row. With the same reading Noah stays without one and
    // the text says 0 of 2, because Jackson's workout belongs to the earlier visit and is not
    // counted on this one.
    QCOMPARE(storedWorkoutCount(road.db.queue, noah), storedAgain ? 1 : 0);
    QCOMPARE(storedWorkoutCount(road.db.queue, jackson), 1);
    QCOMPARE(view.workouts().size(), storedAgain ? 1 : 0);
    QCOMPARE(noah->workoutRecorded(), int(storedAgain ? ReaderView::Recorded : ReaderView::NotRead));
    QCOMPARE(road.status.workoutsRecordedText(),
             storedAgain ? QStringLiteral("Workouts Recorded: 1 of 2") : QStringLiteral("Workouts Recorded: 0 of 2"));
    // Either way the pedometer is told to stop, and told again should it keep sending.
    QVERIFY(!road.hub.commandsTo(4, QStringLiteral("StopBeaconing")).isEmpty());
    QCOMPARE(road.env.consoleLines.filter(QStringLiteral("stored already for another student")).size(),
             storedAgain ? 0 : 1);
    view.viewWillDisappear();
}

// The text counts students shown as recorded, not workouts. The case needs a student who is
// counted without a row in the table, and then a listed workout that is moved to that student.
void ReaderViewTest::studentShownAsRecordedIsCountedOnce()
{
    Road road;
    const PeClassPtr peClass = road.pairedGym({6, 7});
    QVERIFY(peClass);
    const RosterPtr six = UploadDatabase::rosterOfPedometer(peClass, 6);
    const RosterPtr seven = UploadDatabase::rosterOfPedometer(peClass, 7);
    ReaderView view(road.status);
    view.viewDidAppear();
    // Pedometer 6 brings the reading stored on the last visit: shown and counted as recorded.
    const auto pedometer6 = road.hub.addPedometer(6, 600, 1.0);
    road.env.scheduler.advanceSeconds(1.2);
    view.viewWillDisappear();
    view.viewDidAppear();
    road.hub.simulator->startTransmitting(pedometer6, 1.0, 0.1);
    road.env.scheduler.advanceSeconds(3.0);
    QCOMPARE(storedWorkoutCount(road.db.queue, six), 1);
    QCOMPARE(six->workoutRecorded(), int(ReaderView::Recorded));
    QCOMPARE(road.status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 1 of 2"));

    // Pedometer 7 is stored, then its workout is given to student 6, who is counted already.
    road.hub.addPedometer(7, 700, 1.0);
    road.env.scheduler.advanceSeconds(1.2);
    QCOMPARE(road.status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 2 of 2"));
    // Row 0 is the workout of pedometer 7. Student 6 was recognised from an earlier store and has
    // no row, otherwise the lower number would stand first.
    QVERIFY(giveRowTo(view, 0, QStringLiteral("Student 6")));
    QCOMPARE(seven->workoutRecorded(), int(ReaderView::NotRead));
    QCOMPARE(six->workoutRecorded(), int(ReaderView::Recorded));
    // Student 7 is taken off the count and student 6 was in it already, so it falls from 2 to 1.
    // Simply carrying the count along with the workout would leave it at 2.
    QCOMPARE(road.status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 1 of 2"));
    view.viewWillDisappear();
}

// After the change the view must hold nothing of the earlier file: no workouts, no rows and no bad
// reads. The entries in one and two are still held by the test, which lets it check that their
// states were reset as well.
void ReaderViewTest::databaseChangeForgetsTheOldFile()
{
    Road road;
    const PeClassPtr peClass = road.db.addNumberedClass(QStringLiteral("Gym"), {1, 2, 3});
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    view.viewDidAppear();
    const RosterPtr one = UploadDatabase::rosterOfPedometer(peClass, 1);
    const RosterPtr two = UploadDatabase::rosterOfPedometer(peClass, 2);
    view.addWorkout(road.model.newWorkoutForRoster(one, 3, reading(100, 60, 30, QStringLiteral("2015-03-09 08:00:00")), 1));
    view.updateBadReadList(two);
    // The student put on the list of bad reads is not counted, which gives 1 and not 2.
    QCOMPARE(road.status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 1 of 3"));

    view.databaseChanged();
    road.status.clearWorkoutsRecordedTextField();
    QVERIFY(view.workouts().isEmpty());
    QCOMPARE(view.workoutModel()->rowCount(), 0);
    QVERIFY(view.badReads().isEmpty());
    QVERIFY(!road.status.badPedometerReads());
    QCOMPARE(one->workoutRecorded(), int(ReaderView::NotRead));
    QCOMPARE(two->workoutRecorded(), int(ReaderView::NotRead));
    view.viewWillDisappear();
}

// Each row breaks one condition and keeps the other. The second uses tab 1, the upload tab, so the
// missing class alone is the reason there.
void ReaderViewTest::readingsAreUsedOnlyOnTheUploadTabWithAClass_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("classSelected");
    QTest::newRow("another tab") << 0 << true;
    QTest::newRow("no class") << 1 << false;
}

void ReaderViewTest::readingsAreUsedOnlyOnTheUploadTabWithAClass()
{
    QFETCH(int, tab);
    QFETCH(bool, classSelected);
    Road road;
    const PeClassPtr peClass = road.db.addNumberedClass(QStringLiteral("Gym"), {7});
    road.db.selection.setPeClass(classSelected ? peClass : nullptr);
    road.host.tab = tab;
    // pairedGym() is not used here because it selects the class itself, and the row without a
    // class needs the hub paired while nothing is selected.
    QVERIFY(road.hub.attachAndPair(road.env.scheduler));
    ReaderView view(road.status);
    view.viewDidAppear();
    // The hub manager's own roster test passes this one, so the screen decides.
    GatewayManager::sharedManager().setRosterLookup([](qint32) { return true; });
    road.hub.addPedometer(7, 700, 1.0);
    road.env.scheduler.advanceSeconds(3.5);

    // The running timer proves that readings reached the view. Without this check, the empty list
    // of readers could also mean that nothing had arrived.
    QVERIFY(view.hasPingTimer());
    QVERIFY(view.velkoReaders()->isEmpty());
    QCOMPARE(UploadDatabase::rosterOfPedometer(peClass, 7)->workoutRecorded(), int(ReaderView::NotRead));
    QCOMPARE(storedWorkoutCount(road.db.queue, UploadDatabase::rosterOfPedometer(peClass, 7)), 0);
    view.viewWillDisappear();
}

void ReaderViewTest::hardwareIssueMarksABadRead()
{
    Road road;
    const PeClassPtr peClass = road.pairedGym({8});
    QVERIFY(peClass);
    ReaderView view(road.status);
    view.viewDidAppear();
    road.hub.addPedometer(8, 800, 1.0, [](auto& setup) { setup.hardwareError = true; });
    // The hub manager gives up at the 17th reading with a hardware error.
    road.env.scheduler.advanceSeconds(17.5);

    const RosterPtr roster = UploadDatabase::rosterOfPedometer(peClass, 8);
    QCOMPARE(roster->workoutRecorded(), int(ReaderView::BadRead));
    QCOMPARE(view.badReads(), QList<RosterPtr>{roster});
    QCOMPARE(road.status.badPedometerReads().value_or(QList<RosterPtr>{}).size(), 1);
    view.viewWillDisappear();
}

// Calls the delegate method directly, since the id under test is one the simulated hub is not
// asked to produce. The reading is logged and makes no reader, but like the old pedometer's it
// starts the checks.
void ReaderViewTest::invalidUserIdIsLoggedAndDropped()
{
    Road road;
    const PeClassPtr peClass = road.db.addNumberedClass(QStringLiteral("Gym"), {1});
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    view.viewDidAppear();

    auto connection = std::make_shared<KYTPedometerConnection>();
    auto data = std::make_shared<KYTPedometerData>();
    data->setParameter(KYTSensorDataParameterKeyDataAvailable, true);
    view.sensorDataReceived(connection, data, qint64(KYTPedometerInvalidUserId), -3);
    QCOMPARE(road.env.consoleLines.filter(QStringLiteral("BAD USER ID - This should never happen here!")).size(), 1);
    QVERIFY(road.env.consoleLines.filter(QStringLiteral("BAD USER ID")).first().contains(
        QStringLiteral("[-[ReaderView setupVelkoManager]_block_invoke]")));
    QVERIFY(view.velkoReaders()->isEmpty());
    QVERIFY(view.hasPingTimer());
    view.viewWillDisappear();
}

// Drives the cell editor by hand, in the order a table view would use: create it, fill it from the
// cell, change it, write it back. Position 1 is one of two students with the same name, so the
// pick works only if the delegate passes the position on and not the text.
void ReaderViewTest::studentPickedInTheComboBoxMovesTheWorkout()
{
    Road road;
    const PeClassPtr peClass = road.db.addClass(QStringLiteral("Gym"));
    const RosterPtr ann = road.db.addStudent(peClass, QStringLiteral("Ann"), QStringLiteral("Kim"), 1);
    road.db.addStudent(peClass, QStringLiteral("Sam"), QStringLiteral("Lee"), 2);
    road.db.addStudent(peClass, QStringLiteral("Sam"), QStringLiteral("Lee"), 3);
    road.db.selection.setPeClass(peClass);
    ReaderView view(road.status);
    const WorkoutPtr workout =
        road.model.newWorkoutForRoster(ann, 3, reading(100, 60, 30, QStringLiteral("2015-03-09 08:00:00")), 1);
    view.addWorkout(workout);
    DeletableTable* table = view.view()->findChild<DeletableTable*>();
    const QModelIndex cell = view.workoutModel()->index(0, WorkoutTableModel::StudentColumn);
    QAbstractItemDelegate* delegate = table->itemDelegateForIndex(cell);
    QWidget* editor = delegate->createEditor(table->viewport(), QStyleOptionViewItem(), cell);
    auto* combo = qobject_cast<QComboBox*>(editor);
    QVERIFY(combo);
    delegate->setEditorData(combo, cell);
    QCOMPARE(combo->currentText(), QStringLiteral("Ann Kim"));
    QCOMPARE(combo->count(), 3);

    combo->setCurrentIndex(1);
    delegate->setModelData(combo, view.workoutModel(), cell);
    QCOMPARE(workout->roster(), view.workouts().first()->rosterList().at(1));

    // Typed text names the student when exactly one has that name.
    combo->setCurrentIndex(-1);
    combo->setEditText(QStringLiteral("Ann Kim"));
    delegate->setModelData(combo, view.workoutModel(), cell);
    QCOMPARE(workout->roster(), ann);
    // The table did not open this editor itself and will not close it, so the test deletes it.
    delete editor;
}

// The view serves USB readers by being their delegate. It must take on those present when it
// appears and those plugged in later, and withdraw from both when it disappears, so that no reader
// calls a view that is hidden or destroyed.
void ReaderViewTest::usbReadersAreServedWhileTheViewIsShown()
{
    Road road;
    ZentoUsbManager& usb = road.hub.usb;
    road.hub.hid->plug("/dev/hidraw-a");
    QVERIFY(usb.startMonitoring());
    road.env.scheduler.runDue();
    QCOMPARE(usb.devices().size(), 1);
    const ReaderPtr first = usb.devices().first();

    // Held by a pointer so that the view can be destroyed while the manager lives on, which the
    // last check needs.
    auto view = std::make_unique<ReaderView>(road.status);
    view->viewDidAppear();
    QCOMPARE(first->delegate(), static_cast<ReaderDelegate*>(view.get()));
    QCOMPARE(usb.connectionObserverCount(), 1);

    // A reader attached while the view is shown is served too; a removed one is let go.
    road.hub.hid->plug("/dev/hidraw-b");
    usb.enumerateDevices();
    QCOMPARE(usb.devices().size(), 2);
    const ReaderPtr second = usb.devices().last();
    QCOMPARE(second->delegate(), static_cast<ReaderDelegate*>(view.get()));

    view->viewWillDisappear();
    QCOMPARE(first->delegate(), nullptr);
    QCOMPARE(second->delegate(), nullptr);
    view->viewDidAppear();
    QCOMPARE(usb.connectionObserverCount(), 1); // one registration however often it appears
    view->viewWillDisappear();

    view.reset();
    // The count is read after one more enumeration. The destroyed view must not be among the
    // observers then, or the manager would notify an object that no longer exists.
    usb.enumerateDevices();
    QCOMPARE(usb.connectionObserverCount(), 0);
}

// Supplies main() with an application object for the widgets. The .moc file has to be included
// after the class because a Q_OBJECT class defined in a .cpp file has no header from which its
// meta-object code would be built.
QTEST_MAIN(ReaderViewTest)
#include "tst_readerview.moc"
