/*
 * Exercises the data model facade against a real database file, checking the in-memory objects and
 * the stored rows side by side. Qt Test calls init() and cleanup() around each test function and
 * each data row, so a test starts with one instructor and one grade and builds its own classes,
 * students and entries from there. Calls go through the model, and the fixture then reads the
 * tables directly with SQL to show that a change was written. The merge tests carry most of the
 * rules: which entry survives, what happens to its active flag, and that workouts are not lost.
 */
#include "DataModel.h"
#include "DataModelFixture.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Student.h"
#include "Workout.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a reading in which only the step count varies; the other values set here, read time
// included, are fixed. Two calls with the same steps therefore give equal readings, and calls with
// different steps give readings that differ in that one value, which the duplicate checks rely on.
PedometerData reading(int steps)
{
    PedometerData::Fields f;
    f.step = steps;
    f.mvpa = 30;
    f.actTime = 60;
    f.readTime = QStringLiteral("2024-03-05 10:00:00");
    return PedometerData(f);
}

} // namespace

// The handles below are rebuilt for each test, so nothing stored by one test or data row is seen
// by the next. That is why tests can query whole tables, such as the SPM of Workout, without a
// WHERE clause.
class TestDataModel : public QObject {
    Q_OBJECT

private:
    // Supplies the database file and runs the direct SQL. It has to exist before the model, which
    // opens the file at its path.
    std::unique_ptr<DataModelFixture> m_fx;
    std::unique_ptr<DataModel> m_model;
    InstructorPtr m_instructor;
    GradePtr m_grade;

    // Classes hang under the grade made in init(), so this works only after init() has succeeded.
    PeClassPtr newClass(const QString& name) { return m_model->newClassInGrade(m_grade, name, QString()); }

    // An entry of the student in the class, with the given number of workouts and active flag.
    RosterPtr entry(const PeClassPtr& peClass, const StudentPtr& student, int workouts, bool active)
    {
        // Creates the entry directly instead of through addStudentToClass(), which would hand back
        // an existing entry of the same student. Tests can thus put one student into a class
        // several times. It needs an open database, since the queue comes from the model's static
        // accessor.
        const RosterPtr roster = Roster::initWithPeClass(peClass, student, DataModel::currentDBQueue());
        roster->setIsActive(active);
        // The step counts run 100, 101, 102 and so on, so the workouts of one entry differ from
        // each other.
        for (int i = 0; i < workouts; ++i)
            m_model->newWorkoutForRoster(roster, 5, reading(100 + i), 7);
        return roster;
    }

    // The table name is joined into the SQL because SQLite cannot bind an identifier as a
    // parameter; pass only fixed names.
    qint64 count(const QString& table) const { return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

private slots:
    void init()
    {
        m_fx = std::make_unique<DataModelFixture>();
        m_model = std::make_unique<DataModel>();
        // A result of 1 means the file was opened. On any other result QCOMPARE returns from
        // init() here, and Qt Test does not run the test function.
        QCOMPARE(m_model->openModelDatabaseFile(m_fx->path), 1);
        m_instructor = m_model->newInstructorWithName(QStringLiteral("Mr. Okafor"), QStringLiteral("17"));
        m_grade = m_model->newGradeForInstructor(m_instructor, QStringLiteral("Grade 5"));
    }

    void cleanup()
    {
        // Tear-down runs opposite to set-up: the object handles go first, then the model that has
        // the file open, and the fixture that supplied the file last. Keep this order when adding
        // members.
        m_instructor.reset();
        m_grade.reset();
        m_model.reset();
        m_fx.reset();
    }

    // Covers both ends of the scale as well as the middle: -3 gives the same 80 as level 0, and 12
    // gives the same 160 as level 9, so levels outside the range are held at its limits.
    void spmThreshold_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("threshold");
        QTest::newRow("negative") << -3 << 80;
        QTest::newRow("zero") << 0 << 80;
        QTest::newRow("five") << 5 << 120;
        QTest::newRow("nine") << 9 << 160;
        QTest::newRow("twelve") << 12 << 160;
    }

    // Checks the threshold three ways: from the static function, on the workout created with that
    // level, and in the stored row. For level 5 all three must be 120.
    void spmThreshold()
    {
        QFETCH(int, level);
        QFETCH(int, threshold);
        QCOMPARE(DataModel::spmThreshold(level), threshold);
        const PeClassPtr peClass = newClass(QStringLiteral("Gym"));
        const StudentPtr student = m_model->newStudentNamed(QStringLiteral("Ann"), QStringLiteral("Lee"), QString(), 1);
        const RosterPtr roster = m_model->addStudentToClass(peClass, student);
        const WorkoutPtr workout = m_model->newWorkoutForRoster(roster, level, reading(1), 4);
        QVERIFY(workout);
        QCOMPARE(workout->spm(), threshold);
        // Reads the column without a filter, which is unambiguous because this data row has stored
        // just one workout.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT SPM FROM Workout")), threshold);
    }

    // Adding a student who already has an entry in the class must return that entry and switch it
    // back on, not create a second one.
    void addStudentToClassReactivatesTheExistingEntry()
    {
        const PeClassPtr peClass = newClass(QStringLiteral("Gym"));
        const StudentPtr student = m_model->newStudentNamed(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("9"), 1);
        const RosterPtr first = m_model->addStudentToClass(peClass, student);
        QVERIFY(first);
        first->setIsActive(false);
        // The setter writes through to the table at once; no separate save is needed.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT Active FROM Roster")), 0);

        const RosterPtr again = m_model->addStudentToClass(peClass, student);
        QCOMPARE(again, first);
        QVERIFY(again->isActive());
        QCOMPARE(peClass->countOfRosters(), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT Active FROM Roster")), 1);

        // Another student of the same name is another person: a new entry.
        const StudentPtr namesake = m_model->newStudentNamed(QStringLiteral("Ann"), QStringLiteral("Lee"), QString(), 1);
        QVERIFY(m_model->addStudentToClass(peClass, namesake) != first);
        QCOMPARE(peClass->countOfRosters(), 2);
    }

    // The instructor set is cached after loading. Additions and removals made through the model
    // keep it current, while rows created elsewhere appear only after loadInstructors().
    void instructorsLoadOnceAndFollowTheFacade()
    {
        QCOMPARE(m_model->countOfInstructors(), 1);
        const InstructorPtr second = m_model->newInstructorWithName(QStringLiteral("Ms. Park"), QString());
        QCOMPARE(m_model->countOfInstructors(), 2);
        QCOMPARE(m_model->memberOfInstructors(second), second);
        // Made around the facade: not seen until the set is loaded again.
        Instructor::initWithiInstructorName(QStringLiteral("Hidden"), QString(), DataModel::currentDBQueue());
        QCOMPARE(m_model->countOfInstructors(), 2);
        m_model->loadInstructors();
        QCOMPARE(m_model->countOfInstructors(), 3);
        // The handle was obtained before the reload and still identifies the instructor, so the
        // count drops from 3 to 2. A second removal finds nothing and returns false.
        QVERIFY(m_model->removeInstructor(second));
        QCOMPARE(m_model->countOfInstructors(), 2);
        QVERIFY(!m_model->memberOfInstructors(second));
        QVERIFY(!m_model->removeInstructor(second));
    }

    // Follows one model from unopened, through a failed and a successful open, to closed. The
    // queue is reached through a static accessor, so this second model sees the one opened in
    // init().
    void openResultAndPath()
    {
        DataModel fresh;
        QVERIFY(fresh.databasePath().isEmpty());
        const QString missing = m_fx->env.documents() + QStringLiteral("/gone.db");
        // A file that does not exist gives -1 and leaves the path empty, rather than creating a
        // new database.
        QCOMPARE(fresh.openModelDatabaseFile(missing), -1);
        QVERIFY(fresh.databasePath().isEmpty());
        QVERIFY(DataModel::currentDBQueue()); // the open file stays open
        QCOMPARE(fresh.openModelDatabaseFile(m_fx->path), 1);
        QCOMPARE(fresh.databasePath(), m_fx->path);
        // The one instructor is the one init() stored through the other model, read back from the
        // same file.
        QCOMPARE(fresh.countOfInstructors(), 1);
        // Pins the version number, so raising it in the model means changing this line too.
        QCOMPARE(DataModel::getExpectedVersion(), 31);
        fresh.closeDatabase();
        QVERIFY(!DataModel::currentDBQueue());
        // With no database open, creating objects yields null handles and the instructor set reads
        // as empty; callers have to check for null.
        QVERIFY(!fresh.newStudentNamed(QStringLiteral("A"), QString(), QString(), 0));
        QVERIFY(!fresh.newInstructorWithName(QStringLiteral("A"), QString()));
        QVERIFY(fresh.enumeratorOfInstructors().isEmpty());
        QCOMPARE(fresh.countOfInstructors(), 0);
    }

    // Each row describes the two entries in the shared class before the merge and the expected
    // result. An entry with workouts is kept over one without. If neither has any, the duplicate's
    // entry survives, and if both have some, both stay. A lone survivor is active if either entry
    // was: in the first row the kept entry starts inactive but ends active because the duplicate's
    // was active.
    void merge_data()
    {
        QTest::addColumn<int>("keptWorkouts");
        QTest::addColumn<bool>("keptActive");
        QTest::addColumn<int>("duplicateWorkouts");
        QTest::addColumn<bool>("duplicateActive");
        QTest::addColumn<int>("entriesLeft");
        QTest::addColumn<bool>("survivorActive");
        QTest::addColumn<bool>("keptEntrySurvives");
        QTest::newRow("only the kept entry has workouts") << 2 << false << 0 << true << 1 << true << true;
        QTest::newRow("only the duplicate's entry has workouts") << 0 << true << 3 << false << 1 << true << false;
        QTest::newRow("both have workouts") << 1 << false << 1 << true << 2 << false << true;
        QTest::newRow("neither has workouts") << 0 << false << 0 << false << 1 << false << false;
        QTest::newRow("neither has workouts, one active") << 0 << true << 0 << false << 1 << true << false;
    }

    // Merges two students who share one class, while the duplicate also has an entry in a second
    // class where the kept student has none.
    void merge()
    {
        QFETCH(int, keptWorkouts);
        QFETCH(bool, keptActive);
        QFETCH(int, duplicateWorkouts);
        QFETCH(bool, duplicateActive);
        QFETCH(int, entriesLeft);
        QFETCH(bool, survivorActive);
        QFETCH(bool, keptEntrySurvives);

        const PeClassPtr shared = newClass(QStringLiteral("Shared"));
        const PeClassPtr elsewhere = newClass(QStringLiteral("Elsewhere"));
        const StudentPtr kept = m_model->newStudentNamed(QStringLiteral("Sam"), QStringLiteral("Cruz"), QString(), 0);
        // Differs from the kept name in letter case and a trailing space, yet must still count as
        // a duplicate.
        const StudentPtr duplicate = m_model->newStudentNamed(QStringLiteral("sam"), QStringLiteral("CRUZ "), QString(), 0);
        const RosterPtr keptEntry = entry(shared, kept, keptWorkouts, keptActive);
        const RosterPtr duplicateEntry = entry(shared, duplicate, duplicateWorkouts, duplicateActive);
        // There is no entry to reconcile in this class, so the merge has only to hand this one
        // over to the kept student.
        const RosterPtr otherEntry = entry(elsewhere, duplicate, 2, true);
        QVERIFY(kept->isDuplicated());
        QCOMPARE(m_model->findDuplicatesToStudent(kept), QList<StudentPtr>{duplicate});
        const qint64 workoutsBefore = count(QStringLiteral("Workout"));
        // The spies are attached after the set-up, so they record only signals sent by the merge
        // itself.
        QSignalSpy studentSwap(otherEntry.get(), &Roster::studentChanged);
        QSignalSpy marks(kept.get(), &Student::isDuplicatedChanged);
        QSignalSpy leftShared(shared.get(), &PeClass::rosterRemoved);

        const QList<RosterPtr> removed = m_model->consolidateStudent(kept, duplicate);

        QCOMPARE(count(QStringLiteral("Workout")), workoutsBefore);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Roster WHERE PeClassId = ?"), {shared->peClassId()}), entriesLeft);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Student WHERE StudentId = ?"), {duplicate->studentId()}), 0);
        // The extra one is the entry in the other class. When both shared entries stay, the kept
        // student ends with 2 + 1 = 3.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Roster WHERE StudentId = ?"), {kept->studentId()}), entriesLeft + 1);
        QVERIFY(duplicate->isRemoved());
        QVERIFY(!kept->isDuplicated());
        // The mark was already set before the spy was attached, so the single signal is its change
        // back to false.
        QCOMPARE(marks.size(), 1);
        QCOMPARE(otherEntry->student(), kept);
        QCOMPARE(studentSwap.size(), 1);
        // Two entries existed in the shared class, so one left means one removed, and two left
        // means an empty list. The class must announce the same number of removals.
        QCOMPARE(removed.size(), 2 - entriesLeft);
        QCOMPARE(leftShared.size(), 2 - entriesLeft);
        for (const RosterPtr& gone : removed)
            QVERIFY(gone->isRemoved());

        // The survivor columns matter only when one entry is left. With two left, each keeps its
        // own active flag, and the duplicate's entry merely changes student.
        if (entriesLeft == 1) {
            const RosterPtr survivor = keptEntrySurvives ? keptEntry : duplicateEntry;
            QVERIFY(!survivor->isRemoved());
            QCOMPARE(survivor->student(), kept);
            QCOMPARE(survivor->isActive(), survivorActive);
            QCOMPARE(m_fx->scalar(QStringLiteral("SELECT Active FROM Roster WHERE RosterId = ?"), {survivor->rosterId()}),
                     survivorActive ? 1 : 0);
            QCOMPARE(shared->enumeratorOfRosters(), QList<RosterPtr>{survivor});
        } else {
            QCOMPARE(keptEntry->isActive(), keptActive);
            QCOMPARE(duplicateEntry->isActive(), duplicateActive);
            QCOMPARE(duplicateEntry->student(), kept);
        }
    }

    void mergeKeepsEntriesTheTreeCannotReach()
    {
        // A converted file may hold an entry whose class is gone; its workouts must survive the merge.
        const PeClassPtr peClass = newClass(QStringLiteral("Gym"));
        const StudentPtr kept = m_model->newStudentNamed(QStringLiteral("Lu"), QStringLiteral("Bo"), QString(), 2);
        const StudentPtr duplicate = m_model->newStudentNamed(QStringLiteral("Lu"), QStringLiteral("Bo"), QString(), 2);
        entry(peClass, kept, 1, true);
        const RosterPtr orphan = entry(peClass, duplicate, 2, true);
        // Points the entry at a class id that matches no class, bypassing the model. The entry is
        // found by its id written as a blob literal, the 16 bytes in RFC 4122 order.
        QVERIFY(m_fx->run(QStringLiteral("UPDATE Roster SET PeClassId = X'00' WHERE RosterId = X'%1'")
                              .arg(QString::fromLatin1(orphan->rosterId().toRfc4122().toHex()))));
        m_model->consolidateStudent(kept, duplicate);
        QCOMPARE(count(QStringLiteral("Workout")), 3);
        // The join proves more than the plain count: all 1 + 2 workouts must hang on entries that
        // now belong to the kept student, including those of the orphan.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Workout JOIN Roster ON Roster.RosterId = Workout.RosterId WHERE StudentId = ?"),
                              {kept->studentId()}),
                 3);
    }

    // A merge is all or nothing. When its last part cannot be done, both the tables and the
    // objects in memory must look as they did before.
    void failedMergeChangesNothing()
    {
        const PeClassPtr peClass = newClass(QStringLiteral("Gym"));
        const StudentPtr kept = m_model->newStudentNamed(QStringLiteral("Jo"), QStringLiteral("Kim"), QString(), 2);
        const StudentPtr duplicate = m_model->newStudentNamed(QStringLiteral("Jo"), QStringLiteral("Kim"), QString(), 2);
        const RosterPtr keptEntry = entry(peClass, kept, 0, true);
        const RosterPtr duplicateEntry = entry(peClass, duplicate, 1, true);
        // The trigger makes deleting a student fail. ABORT undoes only the failing statement, so
        // entry changes already made in the merge are undone only if the model rolls back the
        // whole transaction.
        QVERIFY(m_fx->run(QStringLiteral(
            "CREATE TRIGGER keep_students BEFORE DELETE ON Student BEGIN SELECT RAISE(ABORT, 'kept'); END;")));

        // Failure is reported as an empty list. A successful merge that keeps both entries returns
        // the same, so the list alone does not tell the two apart.
        QVERIFY(m_model->consolidateStudent(kept, duplicate).isEmpty());
        QCOMPARE(count(QStringLiteral("Roster")), 2);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Roster WHERE StudentId = ?"), {duplicate->studentId()}), 1);
        QCOMPARE(duplicateEntry->student(), duplicate);
        QVERIFY(!keptEntry->isRemoved());
        QVERIFY(!duplicate->isRemoved());
        QVERIFY(kept->isDuplicated());
    }

    // Three entries of one student collapse into the one that has workouts. The removed ones are
    // returned in the order they were created, and a second call has nothing left to do.
    void ensureSingleEntryWalksInOrder()
    {
        const PeClassPtr peClass = newClass(QStringLiteral("Gym"));
        const StudentPtr student = m_model->newStudentNamed(QStringLiteral("Eve"), QStringLiteral("Sun"), QString(), 1);
        const RosterPtr first = entry(peClass, student, 0, true);
        const RosterPtr second = entry(peClass, student, 0, false);
        const RosterPtr third = entry(peClass, student, 4, false);
        const QList<RosterPtr> removed = m_model->ensureSingleEntryForStudentInRoster(third);
        QCOMPARE(removed, (QList<RosterPtr>{first, second}));
        // The survivor was created inactive and takes over the active state of the first entry,
        // which was removed.
        QVERIFY(third->isActive());
        QCOMPARE(peClass->enumeratorOfRosters(), QList<RosterPtr>{third});
        QCOMPARE(count(QStringLiteral("Workout")), 4);
        QVERIFY(m_model->ensureSingleEntryForStudentInRoster(third).isEmpty());
    }

    // A map names the whole path from instructor to entry, and each level has to match for the
    // entry to be found.
    void locateRosterFromMap()
    {
        const PeClassPtr peClass = newClass(QStringLiteral("Gym"));
        const StudentPtr student = m_model->newStudentNamed(QStringLiteral("Al"), QString(), QString(), 0);
        const RosterPtr roster = m_model->addStudentToClass(peClass, student);
        const RosterMap map(m_instructor->instructorId(), m_grade->gradeId(), peClass->peClassId(), roster->rosterId());
        QCOMPARE(m_model->locateRosterFromMap(map), roster);
        QVERIFY(!m_model->locateRosterFromMap(std::nullopt));

        const InstructorPtr other = m_model->newInstructorWithName(QStringLiteral("Other"), QString());
        // Moving the grade breaks the old map although its grade, class and roster ids are still
        // right; the same ids under the new instructor find the entry again.
        m_grade->setInstructor(other);
        QVERIFY(!m_model->locateRosterFromMap(map));
        QCOMPARE(m_model->locateRosterFromMap(RosterMap(other->instructorId(), m_grade->gradeId(), peClass->peClassId(),
                                                        roster->rosterId())),
                 roster);
    }

    // The columns are matched by name without regard to letter case, hence the mixed spellings in
    // the query. Four different ids make a swapped pair of columns show up.
    void rosterMapReadsFourColumns()
    {
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(), d = QUuid::createUuid();
        DatabaseConnection db(m_fx->path);
        QVERIFY(db.open());
        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT ? AS instructorid, ? AS GRADEID, ? AS PeClassId, ? AS RosterId"),
                                          {a, b, c, d});
        QVERIFY(rs && rs->next());
        const RosterMap map = RosterMap::initFromRS(*rs);
        QCOMPARE(map.instructorId(), a);
        QCOMPARE(map.gradeId(), b);
        QCOMPARE(map.peClassId(), c);
        QCOMPARE(map.rosterId(), d);
    }

    // Recognition depends on the reading, not on the level or the last argument given when the
    // workout was stored, as neither is passed to the check. A reading of 51 steps instead of 50
    // is already a different workout.
    void workoutDeliveredTwiceIsRecognised()
    {
        const PeClassPtr peClass = newClass(QStringLiteral("Gym"));
        const RosterPtr roster = m_model->addStudentToClass(
            peClass, m_model->newStudentNamed(QStringLiteral("Al"), QString(), QString(), 0));
        QVERIFY(!m_model->hasWorkoutLike(roster, reading(50)));
        m_model->newWorkoutForRoster(roster, 3, reading(50), 7);
        QVERIFY(m_model->hasWorkoutLike(roster, reading(50)));
        QVERIFY(!m_model->hasWorkoutLike(roster, reading(51)));
    }

    // The rows vary whose workout holds the reading, what differs in it, and whether the read time
    // must match too. A different read time blocks a match only when it is asked for, while a
    // differing band value blocks it even when only values are compared.
    void classmateWorkoutIsRecognised_data()
    {
        QTest::addColumn<QString>("storedFor"); // whose workout holds the reading
        QTest::addColumn<QString>("differs");   // what the reading holds otherwise
        QTest::addColumn<bool>("sameReadTime");
        QTest::addColumn<bool>("found");
        QTest::newRow("classmate, values and read time") << "classmate" << "" << true << true;
        QTest::newRow("classmate, values only") << "classmate" << "" << false << true;
        QTest::newRow("classmate, another read time, read time asked") << "classmate" << "read time" << true << false;
        QTest::newRow("classmate, another read time, values only") << "classmate" << "read time" << false << true;
        QTest::newRow("classmate, one band differs") << "classmate" << "band" << false << false;
        QTest::newRow("the entry itself") << "self" << "" << false << false;
        QTest::newRow("a student of another class") << "other class" << "" << false << false;
    }

    // Stores one workout and then asks on behalf of Noah. Only Jackson is his classmate, so a
    // match on Noah's own workout or on Ava's in the other class must not count.
    void classmateWorkoutIsRecognised()
    {
        QFETCH(QString, storedFor);
        QFETCH(QString, differs);
        QFETCH(bool, sameReadTime);
        QFETCH(bool, found);
        const PeClassPtr gym = newClass(QStringLiteral("Gym"));
        const PeClassPtr track = newClass(QStringLiteral("Track"));
        const auto student = [&](const PeClassPtr& peClass, const char* name) {
            return m_model->addStudentToClass(
                peClass, m_model->newStudentNamed(QString::fromLatin1(name), QString(), QString(), 0));
        };
        const RosterPtr noah = student(gym, "Noah");
        const RosterPtr jackson = student(gym, "Jackson");
        const RosterPtr ava = student(track, "Ava");
        PedometerData::Fields stored;
        stored.step = 12345;
        stored.mvpa = 4321;
        stored.actTime = 1111;
        stored.mvpa80 = 80;
        stored.readTime = QStringLiteral("2027-01-04 10:00:00");
        // Any text other than the two tested here selects Ava, so a misspelt value in the table
        // would quietly test the other class.
        const RosterPtr owner = storedFor == QLatin1String("self") ? noah
                                : storedFor == QLatin1String("classmate") ? jackson : ava;
        QVERIFY(m_model->newWorkoutForRoster(owner, 3, PedometerData(stored), 4));

        // Starts as an exact copy, so an empty "differs" leaves the reading equal to the stored
        // one and each other value changes a single field.
        PedometerData::Fields again = stored;
        if (differs == QLatin1String("read time"))
            again.readTime = QStringLiteral("2027-01-05 09:00:00");
        else if (differs == QLatin1String("band"))
            again.mvpa160 = 1;
        QCOMPARE(m_model->classmateHasWorkoutLike(noah, PedometerData(again), sameReadTime), found);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because a class with Q_OBJECT defined in a source file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestDataModel)
#include "tst_datamodel.moc"
