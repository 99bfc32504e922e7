/*
 * Checks the list of single workouts that WorkoutReport reads for a set of rosters: order, fields,
 * read times, derived rates, and deletion through a record. Each test fills a fresh fixture, with
 * a whole school or with one roster and the workouts it needs, and then reads it back through the
 * queue. Further tests break, lock or close the database to pin down what the caller and the log
 * get to see. The last ones compare the ways of reading workouts with each other and with a
 * reference statement.
 */
#include "NamesJoinedFirst.h"
#include "ReportFixture.h"
#include "ReportQuery.h"
#include "TestEnvironment.h"
#include "WorkoutReport.h"

#include <QtTest>

// Each test sets up its own data and may run alone. The exception to keep in mind is the workout
// access override, which stays set until it is cleared.
class TestWorkoutReport : public QObject {
    Q_OBJECT

private slots:
    void listsEveryWorkoutInOrder();
    void recordFields();
    void entryWithoutPedometerOrActivity();
    void readTimeForms_data();
    void readTimeForms();
    void stepsPerMinuteAndPercent_data();
    void stepsPerMinuteAndPercent();
    void emptyRosterSetGivesNoRows();
    void failingStatementIsAnError();
    void lockedFileIsLoggedUnlessReadAgain_data();
    void lockedFileIsLoggedUnlessReadAgain();
    void remove_data();
    void remove();
    void removeAfterTheDatabaseIsGone();
    void sameRowsWhicheverWayWorkoutsAreRead();
    void sameRowsAsWithTheNamesJoinedFirst_data();
    void sameRowsAsWithTheNamesJoinedFirst();
};

// Unlike the summaries, this report gives one row per workout, so two workouts on one day stay
// apart, and Eve's, whose read time cannot be read, is listed too.
void TestWorkoutReport::listsEveryWorkoutInOrder()
{
    ReportFixture f;
    School school(f);
    const auto result = WorkoutReport::getWorkoutReportsForRosters(
        school.selected(), School::firstDay(), School::lastDay(), f.queue);
    QVERIFY(!result.failed());
    QStringList got;
    // Four letters of "Red Class" include its space, so with the separator the expected texts have
    // two spaces after "Red".
    for (const WorkoutReport& r : result)
        got << r.className().left(4) + QLatin1Char(' ') + r.studentFirstName().left(3) + QLatin1Char(' ')
                   + QString::number(r.step());
    // Class, then first name, then read time; the workouts just outside the days are left out.
    const QStringList expected{
        "Blue Ann 800", "Blue Ann 1000", "Blue Ann 500", "Blue Ann 3", "Blue Ann 4",
        "Blue Car 100", "Blue Zo\u00eb 10", "Blue Zo\u00eb 20",
        "Red  Car 200", "Red  Car 300", "Red  Dan 40", "Red  Eve 70",
    };
    QCOMPARE(got, expected);
}

// Reads one fully filled workout back. It is the second of Ann's five by read time, hence index 1.
void TestWorkoutReport::recordFields()
{
    ReportFixture f;
    School school(f);
    const auto result = WorkoutReport::getWorkoutReportsForRosters(
        {school.annRoster}, School::firstDay(), School::lastDay(), f.queue);
    QCOMPARE(result.size(), 5);
    const WorkoutReport& r = result.at(1);
    QCOMPARE(r.workoutId(), school.annSunday);
    QCOMPARE(r.dbQueue(), f.queue);
    QCOMPARE(r.pedometerID(), 11);
    QCOMPARE(r.step(), 1000);
    // This is a stored value of its own; stepsPerMinute further down is computed from steps and
    // active time and gives 100 for the same workout.
    QCOMPARE(r.spm(), 130);
    QCOMPARE(r.instructorName(), QStringLiteral("Smith"));
    QCOMPARE(r.gradeName(), QStringLiteral("Grade 3"));
    QCOMPARE(r.className(), QStringLiteral("Blue Class"));
    QCOMPARE(r.classId(), school.blue);
    QCOMPARE(r.studentFirstName(), QStringLiteral("Ann"));
    QCOMPARE(r.studentLastName(), QStringLiteral("Alpha"));
    QCOMPARE(r.studentNumber(), QStringLiteral("S001"));
    QCOMPARE(r.mvpa(), 100.0);
    QCOMPARE(r.actTime(), 600.0);
    const QList<double> bands{r.mvpa80(), r.mvpa90(), r.mvpa100(), r.mvpa110(), r.mvpa120(),
                              r.mvpa130(), r.mvpa140(), r.mvpa150(), r.mvpa160()};
    // Nine different values, so that two swapped columns cannot go unnoticed.
    QCOMPARE(bands, (QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The argument is the band's number, not its position: 80 is the first band, so 120 is the
    // fifth and holds 5.
    QCOMPARE(r.mvpaBand(120), 5.0);
    QCOMPARE(r.readTime(), QDateTime(QDate(2015, 3, 8), QTime(0, 0)));
    // 1000 steps in 600 seconds are 1000 * 60 / 600 = 100 per minute.
    QCOMPARE(r.stepsPerMinute(), qint64(100));
    // Despite its name the value is a fraction, here about 0.17, not 17.
    QCOMPARE(r.percentMVPA(), float(100.0 / 600.0));
}

// Entries with gaps must still be listed, with defined values in place of what is absent.
void TestWorkoutReport::entryWithoutPedometerOrActivity()
{
    ReportFixture f;
    School school(f);
    const auto result = WorkoutReport::getWorkoutReportsForRosters(
        {school.danRoster, school.eveRoster, school.zoeRoster}, School::firstDay(), School::lastDay(), f.queue);
    // The rosters are passed as Dan, Eve, Zoë, but the rows follow the report's own order: Zoë's
    // two workouts, then Dan, then Eve.
    QCOMPARE(result.size(), 4);
    // Blue Class (Zoë) sorts before Red Class (Dan, Eve).
    QCOMPARE(result.at(0).studentFirstName(), QStringLiteral("Zo\u00eb \"Z\""));
    QCOMPARE(result.at(0).studentLastName(), QStringLiteral("O'Neil 100%"));
    QCOMPARE(result.at(0).readTime(), QDateTime(QDate(2015, 2, 27), QTime(0, 0)));
    QCOMPARE(result.at(1).readTime(), QDateTime(QDate(2015, 3, 14), QTime(23, 59, 59)));
    const WorkoutReport& dan = result.at(2);
    QCOMPARE(dan.workoutId(), school.danWorkout);
    QCOMPARE(dan.pedometerID(), -1);
    QCOMPARE(dan.studentLastName(), QString());
    QVERIFY(!dan.studentLastName().isNull());
    QCOMPARE(dan.studentNumber(), QString());
    // Dan's active time is 0; both rates are then 0 instead of a division by zero.
    QCOMPARE(dan.stepsPerMinute(), qint64(0));
    QCOMPARE(dan.percentMVPA(), 0.0f);
    const WorkoutReport& eve = result.at(3);
    // A read time that cannot be parsed gives an invalid QDateTime, but the rest of the row is
    // kept.
    QVERIFY(!eve.readTime().isValid());
    QCOMPARE(eve.pedometerID(), 15);
}

void TestWorkoutReport::readTimeForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::newRow("stored form") << "2015-03-04 08:05:09" << QDate(2015, 3, 4) << QTime(8, 5, 9);
    // Without a time the workout is placed at midnight.
    QTest::newRow("day only") << "2015-03-04" << QDate(2015, 3, 4) << QTime(0, 0);
    // The tests run in Chicago, where 02:00 to 03:00 of 8 March 2015 did not happen.
    QTest::newRow("hour the clocks skipped") << "2015-03-08 02:30:00" << QDate(2015, 3, 8) << QTime(3, 30);
    // The row is still found within the range, and only its read time is invalid; a null date and
    // a null time are what an invalid QDateTime returns.
    QTest::newRow("unreadable") << "2015-03-05 garbage" << QDate() << QTime();
}

void TestWorkoutReport::readTimeForms()
{
    QFETCH(QString, stored);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    ReportFixture f;
    const QUuid grade = f.grade(f.instructor("I"), "G");
    const QUuid roster = f.roster(f.peClass(grade, "C"), f.student("S", "T", "1"), f.pedometer(1));
    f.workout(roster, stored, 10, 1, 1);
    const auto result =
        WorkoutReport::getWorkoutReportsForRosters({roster}, QDate(2015, 3, 1), QDate(2015, 3, 14), f.queue);
    // One row is expected in each case, the unreadable one included.
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).readTime().isValid(), day.isValid());
    QCOMPARE(result.at(0).readTime().date(), day);
    QCOMPARE(result.at(0).readTime().time(), time);
}

// Active time is in seconds, so steps per minute are steps * 60 / active time as a whole number,
// and the share is MVPA / active time: 150 / 600 is 0.25.
void TestWorkoutReport::stepsPerMinuteAndPercent_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("mvpa");
    QTest::addColumn<int>("activeTime");
    QTest::addColumn<qint64>("stepsPerMinute");
    QTest::addColumn<float>("percent");
    QTest::newRow("plain") << 1000 << 150 << 600 << qint64(100) << 0.25f;
    // 1001 * 60 / 600 is 100.1; the fraction is dropped.
    QTest::newRow("truncated toward zero") << 1001 << 0 << 600 << qint64(100) << 0.0f;
    QTest::newRow("no activity") << 500 << 10 << 0 << qint64(0) << 0.0f;
    // A negative time is treated like none at all, so neither rate turns negative.
    QTest::newRow("negative activity") << 500 << 10 << -60 << qint64(0) << 0.0f;
    // 60 times this step count does not fit in 32 bits.
    QTest::newRow("huge step count") << 2000000000 << 30 << 60 << qint64(2000000000) << 0.5f;
}

// Steps, MVPA and active time are written to the database and read back, so the rates are computed
// from a record as the report delivers it.
void TestWorkoutReport::stepsPerMinuteAndPercent()
{
    QFETCH(int, steps);
    QFETCH(int, mvpa);
    QFETCH(int, activeTime);
    QFETCH(qint64, stepsPerMinute);
    QFETCH(float, percent);
    ReportFixture f;
    const QUuid grade = f.grade(f.instructor("I"), "G");
    const QUuid roster = f.roster(f.peClass(grade, "C"), f.student("S", "T", "1"), f.pedometer(1));
    f.workout(roster, "2015-03-02 10:00:00", steps, mvpa, activeTime);
    const auto result = WorkoutReport::getWorkoutReportsForRosters({roster}, QDate(2015, 3, 2), QDate(2015, 3, 2), f.queue);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).stepsPerMinute(), stepsPerMinute);
    QCOMPARE(result.at(0).percentMVPA(), percent);
}

// No rosters means no workouts, even though the school has some in the range; it is not an error.
void TestWorkoutReport::emptyRosterSetGivesNoRows()
{
    ReportFixture f;
    School school(f);
    const auto result = WorkoutReport::getWorkoutReportsForRosters({}, School::firstDay(), School::lastDay(), f.queue);
    QVERIFY(!result.failed());
    QVERIFY(result.isEmpty());
}

void TestWorkoutReport::failingStatementIsAnError()
{
    TestEnvironment env;
    ReportFixture f;
    // The workouts themselves are still there: losing a table that only supplies details fails the
    // whole report.
    f.run([](DatabaseConnection& db) { QVERIFY(db.executeUpdate("DROP TABLE Pedometer")); });
    const auto result = WorkoutReport::getWorkoutReportsForRosters(
        {QUuid::createUuid()}, School::firstDay(), School::lastDay(), f.queue);
    QVERIFY(result.failed());
    QVERIFY(result.errorMessage().contains("Pedometer"));
}

void TestWorkoutReport::lockedFileIsLoggedUnlessReadAgain_data()
{
    QTest::addColumn<bool>("readAgain");
    QTest::newRow("a failure") << false;
    QTest::newRow("read again once the lock is gone") << true;
}

// The read fails in both runs. What differs is the log: a connection marked as retrying keeps
// quiet about a lock, because the read is going to be repeated.
void TestWorkoutReport::lockedFileIsLoggedUnlessReadAgain()
{
    QFETCH(bool, readAgain);
    TestEnvironment env;
    ReportFixture f;
    f.run([readAgain](DatabaseConnection& db) {
        db.setRetriesWhenLocked(readAgain);
        // Without a wait SQLite reports the lock at once, which keeps the test fast.
        sqlite3_busy_timeout(db.handle(), 0);
    });
    // Another program holds the file.
    sqlite3* locker = nullptr;
    // Opened without the create flag, so a wrong path fails here instead of producing a new, empty
    // file that locks nothing.
    QCOMPARE(sqlite3_open_v2(qPrintable(f.queue->path()), &locker, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The lock is taken only after the fixture has set up its tables and the connection has its
    // settings, as both need the file.
    QCOMPARE(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto result = WorkoutReport::getWorkoutReportsForRosters(
        {QUuid::createUuid()}, School::firstDay(), School::lastDay(), f.queue);
    // Released before the checks, since a failing check returns at once and would leave the file
    // locked and the handle open.
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(locker);
    QVERIFY(result.failed());
    if (readAgain)
        QCOMPARE(env.systemLogLines, QStringList());
    else
        QVERIFY(env.systemLogLines.join('\n').contains("A report query failed"));
}

// Only a workout stored with modified 1 can be removed; one with 0 stays, and an unknown id
// removes nothing. The call reports whether a workout went away.
void TestWorkoutReport::remove_data()
{
    QTest::addColumn<int>("modified");
    QTest::addColumn<bool>("unknownId");
    QTest::addColumn<bool>("removed");
    QTest::newRow("modified 1") << 1 << false << true;
    QTest::newRow("modified 0") << 0 << false << false;
    QTest::newRow("unknown id") << 1 << true << false;
}

void TestWorkoutReport::remove()
{
    QFETCH(int, modified);
    QFETCH(bool, unknownId);
    QFETCH(bool, removed);
    ReportFixture f;
    const QUuid grade = f.grade(f.instructor("I"), "G");
    const QUuid roster = f.roster(f.peClass(grade, "C"), f.student("S", "T", "1"), f.pedometer(1));
    ReportFixture::Reading reading;
    reading.steps = 10;
    reading.modified = modified;
    const QUuid id = f.workout(roster, "2015-03-02 10:00:00", reading);
    // A second workout, so that a deletion reaching too far shows in the counts.
    f.workout(roster, "2015-03-03 10:00:00", 20, 1, 1);
    const auto result = WorkoutReport::getWorkoutReportsForRosters({roster}, QDate(2015, 3, 1), QDate(2015, 3, 7), f.queue);
    QCOMPARE(result.size(), 2);
    // What is deleted depends on the id passed in, not on the record the call is made on: with an
    // unknown id even this record's own workout stays.
    QCOMPARE(result.at(0).removeWorkoutReportWithID(unknownId ? QUuid::createUuid() : id), removed);
    QCOMPARE(f.count("SELECT COUNT(*) FROM Workout"), removed ? 1 : 2);
    // The total alone would not show whether the right workout went.
    QCOMPARE(f.count("SELECT COUNT(*) FROM Workout WHERE WorkoutId=?", {QVariant::fromValue(id)}), removed ? 0 : 1);
}

// A record may outlive its database. Removing must then return false, both for a queue that is
// closed and for one that no longer exists.
void TestWorkoutReport::removeAfterTheDatabaseIsGone()
{
    ReportFixture f;
    const QUuid grade = f.grade(f.instructor("I"), "G");
    const QUuid roster = f.roster(f.peClass(grade, "C"), f.student("S", "T", "1"), f.pedometer(1));
    const QUuid id = f.workout(roster, "2015-03-02 10:00:00", 10, 1, 1);
    auto result = WorkoutReport::getWorkoutReportsForRosters({roster}, QDate(2015, 3, 2), QDate(2015, 3, 2), f.queue);
    QCOMPARE(result.size(), 1);
    f.queue->close();
    QVERIFY(!result.at(0).removeWorkoutReportWithID(id));
    // Once the fixture lets go of the queue, dbQueue gives null: a record does not keep the queue
    // alive.
    f.queue.reset();
    QVERIFY(!result.at(0).dbQueue());
    QVERIFY(!result.at(0).removeWorkoutReportWithID(id));
}

// Compares workout ids in the order delivered, so a different order fails as well.
void TestWorkoutReport::sameRowsWhicheverWayWorkoutsAreRead()
{
    ReportFixture f;
    School school(f);
    QList<QUuid> byWay[2];
    for (WorkoutAccess access : {WorkoutAccess::ByRoster, WorkoutAccess::ByScan}) {
        ReportQuery::setWorkoutAccessOverride(access);
        for (const QList<QUuid>& rosters : {school.selected(), QList<QUuid>{school.zoeRoster}})
            for (const WorkoutReport& r : WorkoutReport::getWorkoutReportsForRosters(
                     rosters, School::firstDay(), School::lastDay(), f.queue))
                byWay[int(access)] << r.workoutId();
    }
    // Cleared before the checks, so that a failure does not carry the override into later tests.
    ReportQuery::setWorkoutAccessOverride(std::nullopt);
    // 12 workouts for the whole selection and Zoë's 2 once more from the second list.
    QCOMPARE(byWay[0].size(), 14);
    QCOMPARE(byWay[1], byWay[0]);
}

void TestWorkoutReport::sameRowsAsWithTheNamesJoinedFirst_data()
{
    QTest::addColumn<int>("access");
    QTest::newRow("by roster") << int(WorkoutAccess::ByRoster);
    QTest::newRow("by scan") << int(WorkoutAccess::ByScan);
}

// Holds the report's statement against the reference for a full selection and for the strays
// alone.
void TestWorkoutReport::sameRowsAsWithTheNamesJoinedFirst()
{
    QFETCH(int, access);
    ReportFixture f;
    SchoolWithStrays school(f);
    for (const QList<QUuid>& rosters : {school.selectedWithStrays(), school.strays}) {
        const NamesJoinedFirst::Table expected =
            NamesJoinedFirst::readAll(f.queue, NamesJoinedFirst::workouts(rosters, School::firstDay(), School::lastDay()));
        const NamesJoinedFirst::Table got = NamesJoinedFirst::readAll(
            f.queue, WorkoutReport::statement(rosters, School::firstDay(), School::lastDay(), WorkoutAccess(access)));
        QCOMPARE(got.error, QString());
        QCOMPARE(expected.error, QString());
        QVERIFY(!expected.rows.isEmpty());
        // Names and order of the columns must agree too, before any rows are compared.
        QCOMPARE(got.columns, expected.columns);
        const QStringList keys = NamesJoinedFirst::workoutOrderKeys();
        QCOMPARE(NamesJoinedFirst::tiesAsSets(got, expected.columns, keys),
                 NamesJoinedFirst::tiesAsSets(expected, expected.columns, keys));
    }
}

QTEST_GUILESS_MAIN(TestWorkoutReport)
#include "tst_workoutreport.moc"
