/*
 * Runs the data model against a real SQLite database, checking live objects, their signals and the
 * stored rows together. Most tests build a chain of instructor, grade, class, student, roster
 * entry and pedometer with makeTree, act on one link, then compare what the objects report with
 * what SQL reads back through the fixture. The fixture in m_fx is the one piece of shared state:
 * it is built anew before a test function or data row runs and dropped after it, so literal row
 * counts hold. Tests that need data to come from the file alone call reopen and must then ask for
 * a new queue.
 */
#include "DataModelFixture.h"
#include "Grade.h"
#include "Instructor.h"
#include "ModelTransaction.h"
#include "NaturalSortString.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Student.h"
#include "Workout.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a pedometer reading whose fractions sit on both sides of one half, so that rounding shows
// up in the stored row: 1800.4 becomes 1800, 60.5 becomes 61 and 160.49 becomes 160. The spm of 5
// differs from the rates the tests pass to Workout::initWithRoster, so a stored rate tells which
// of the two was used.
PedometerData reading(int steps, double mvpa, PedometerData::ReadTime readTime)
{
    PedometerData::Fields f;
    f.spm = 5;
    f.step = steps;
    f.mvpa = mvpa;
    f.actTime = 1800.4;
    f.mvpa60 = 60.5;
    f.mvpa80 = 80;
    f.mvpa90 = 90;
    f.mvpa100 = 100;
    f.mvpa110 = 110;
    f.mvpa120 = 120;
    f.mvpa130 = 130;
    f.mvpa140 = 140;
    f.mvpa150 = 150;
    f.mvpa160 = 160.49;
    f.readTime = std::move(readTime);
    return PedometerData(f);
}

} // namespace

class TestModels : public QObject {
    Q_OBJECT

private:
    // Qt Test calls init and cleanup around a run of a test function, and around one data row when
    // there are several. No rows or live objects may therefore be expected to carry over from one
    // row to the next.
    std::unique_ptr<DataModelFixture> m_fx;

    // One full chain of model objects. Holding the handles keeps the objects alive, which the
    // identity and signal checks depend on; assigning an empty Tree lets them go.
    struct Tree {
        InstructorPtr instructor;
        GradePtr grade;
        PeClassPtr peClass;
        StudentPtr student;
        RosterPtr roster;
        PedometerPtr pedometer;
    };

    // Creates parents before children, because a grade needs its instructor, a class its grade,
    // and a roster entry both class and student. Calling it twice gives two separate chains that
    // share the same instructor, grade and class names and pedometer number 12; just the student's
    // name can differ.
    Tree makeTree(const QString& first = QStringLiteral("Ana"), const QString& last = QStringLiteral("Lopez"))
    {
        const DatabaseQueuePtr q = m_fx->queue();
        Tree t;
        t.instructor = Instructor::initWithiInstructorName(QStringLiteral("Ms. Reyes"), QStringLiteral("R-7"), q);
        t.grade = Grade::initIntoGrade(QStringLiteral("Grade 4"), t.instructor, q);
        t.peClass = PeClass::initWithClassName(QStringLiteral("Gym A"), t.grade, QStringLiteral("Mornings"), q);
        t.student = Student::initWithFirstName(first, last, QStringLiteral("S-1"), Student::Female, q);
        t.roster = Roster::initWithPeClass(t.peClass, t.student, q);
        t.pedometer = Pedometer::initWithDbQueue(q, 12, QStringLiteral("SER-12"));
        t.roster->setPedometer(t.pedometer);
        return t;
    }

private slots:
    void init() { m_fx = std::make_unique<DataModelFixture>(); }
    void cleanup() { m_fx.reset(); }

    void treeSurvivesCloseAndReopen()
    {
        Tree t = makeTree();
        t.roster->setIsActive(false);
        // The rate of 120 is passed separately from the reading, which carries 5, and 120 is the
        // one expected in the SPM column below.
        const WorkoutPtr workout = Workout::initWithRoster(t.roster, 120, reading(4321, 600.6, QStringLiteral("2024-03-05 14:07:09")), 12, m_fx->queue());
        QVERIFY(workout);
        // The id is copied out now because the handle it comes from is released on the next line,
        // and it is needed to recognise the same row after reopening.
        const QUuid rosterId = t.roster->rosterId();
        // Lets go of the tree before the database is reopened, so the checks that follow walk down
        // from the instructors found through the new queue and not from these handles.
        t = Tree();

        m_fx->reopen();
        const QList<InstructorPtr> instructors = Instructor::getAllInstructorsInDatabase(m_fx->queue());
        QCOMPARE(instructors.size(), 1);
        QCOMPARE(instructors[0]->instructorName(), QStringLiteral("Ms. Reyes"));
        QCOMPARE(instructors[0]->instructorNumber(), QStringLiteral("R-7"));
        const QList<GradePtr> grades = instructors[0]->enumeratorOfGrades();
        QCOMPARE(grades.size(), 1);
        QCOMPARE(grades[0]->gradeName(), QStringLiteral("Grade 4"));
        // Walking up from the grade must end at the very object the list returned, not at a second
        // instructor with equal contents. The class of the roster entry is held to the same rule
        // further down.
        QCOMPARE(grades[0]->instructor(), instructors[0]);
        const QList<PeClassPtr> classes = grades[0]->peClasses();
        QCOMPARE(classes.size(), 1);
        QCOMPARE(classes[0]->peClassName(), QStringLiteral("Gym A"));
        QCOMPARE(classes[0]->peClassDescription(), QStringLiteral("Mornings"));
        const QList<RosterPtr> rosters = classes[0]->enumeratorOfRosters();
        QCOMPARE(rosters.size(), 1); // inactive entries are listed too
        const RosterPtr roster = rosters[0];
        QCOMPARE(roster->rosterId(), rosterId);
        QVERIFY(!roster->isActive());
        QCOMPARE(roster->workoutRecorded(), 0);
        QCOMPARE(roster->peClass(), classes[0]);
        QCOMPARE(roster->student()->fullName(), QStringLiteral("Ana Lopez"));
        QCOMPARE(roster->student()->gender(), qint64(Student::Female));
        QCOMPARE(roster->student()->studentNumber(), QStringLiteral("S-1"));
        QCOMPARE(roster->description(), QStringLiteral("Ana Lopez"));
        QCOMPARE(roster->pedometerNumber(), 12);
        QCOMPARE(roster->pedometer()->serialNumber(), QStringLiteral("SER-12"));

        // Joining the columns in SQL checks them in one comparison, and since SQLite yields NULL
        // when any joined part is NULL, one empty column fails it too. Expected roundings: 600.6
        // to 601, 1800.4 to 1800, 60.5 to 61, 160.49 to 160.
        QCOMPARE(m_fx->text(QStringLiteral("SELECT Steps || ',' || SPM || ',' || MVPA || ',' || ActiveTime || ',' || MVPA60 || ',' || MVPA160 || ',' || ReadTime FROM Workout")),
                 QStringLiteral("4321,120,601,1800,61,160,2024-03-05 14:07:09"));
    }

    // Compares pointers, not contents: however a row is reached, through a list, a lookup or the
    // original creation, the same object must come back while someone holds it. Signals depend on
    // this, as a listener on a second copy would hear nothing.
    void oneLiveObjectPerRow()
    {
        Tree t = makeTree();
        const RosterPtr first = t.peClass->enumeratorOfRosters().value(0);
        const RosterPtr second = t.peClass->enumeratorOfRosters().value(0);
        QCOMPARE(first, t.roster);
        QCOMPARE(second, t.roster);
        QCOMPARE(t.instructor->enumeratorOfGrades().value(0), t.grade);
        QCOMPARE(Pedometer::getWithPedometerNumber(12), t.pedometer);

        // Every holder hears a change made through any of them.
        QSignalSpy recorded(first.get(), &Roster::workoutRecordedChanged);
        QSignalSpy named(t.student.get(), &Student::lastNameChanged);
        // Listens on the handle named second, while the rename below goes through the student of
        // the original handle; it can only be heard if both lead to the same objects.
        QSignalSpy rosterChanged(second.get(), &ModelObject::changed);
        second->setWorkoutRecorded(RosterRecorded);
        t.roster->student()->setLastName(QStringLiteral("Lopez-Diaz"));
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(first->workoutRecorded(), 2);
        QCOMPARE(first->sortHelper(), 2);
        QCOMPARE(named.size(), 1);
        // Only a lower bound is checked, because the recorded mark set above belongs to this same
        // entry and may emit the general change signal as well.
        QVERIFY(rosterChanged.size() >= 1); // the entry shows its student's name
        QCOMPARE(m_fx->text(QStringLiteral("SELECT LastName FROM Student")), QStringLiteral("Lopez-Diaz"));
    }

    void namesNotify_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("InstructorName") << 0;
        QTest::newRow("GradeName") << 1;
        QTest::newRow("PeClassName") << 2;
        QTest::newRow("FirstName") << 3;
    }

    // Checks one setter per row for three effects: the signal fires once, its first argument is
    // the new name, and the column already holds that name when the setter returns.
    void namesNotify()
    {
        QFETCH(int, which);
        Tree t = makeTree();
        // A QSignalSpy can't be copied or reassigned, and each case listens to a different signal,
        // so it is created on the heap inside the case and outlives the switch. It has to exist
        // before the setter runs, or the signal would be missed.
        std::unique_ptr<QSignalSpy> spy;
        QString stored;
        switch (which) {
        case 0:
            spy = std::make_unique<QSignalSpy>(t.instructor.get(), &Instructor::instructorNameChanged);
            t.instructor->setInstructorName(QStringLiteral("New"));
            stored = m_fx->text(QStringLiteral("SELECT InstructorName FROM Instructor"));
            break;
        case 1:
            spy = std::make_unique<QSignalSpy>(t.grade.get(), &Grade::gradeNameChanged);
            t.grade->setGradeName(QStringLiteral("New"));
            stored = m_fx->text(QStringLiteral("SELECT GradeName FROM Grade"));
            break;
        case 2:
            spy = std::make_unique<QSignalSpy>(t.peClass.get(), &PeClass::peClassNameChanged);
            t.peClass->setPeClassName(QStringLiteral("New"));
            stored = m_fx->text(QStringLiteral("SELECT PeClassName FROM PeClass"));
            break;
        default:
            spy = std::make_unique<QSignalSpy>(t.student.get(), &Student::firstNameChanged);
            t.student->setFirstName(QStringLiteral("New"));
            stored = m_fx->text(QStringLiteral("SELECT FirstName FROM Student"));
            break;
        }
        QCOMPARE(spy->size(), 1);
        QCOMPARE(spy->at(0).at(0).toString(), QStringLiteral("New"));
        QCOMPARE(stored, QStringLiteral("New"));
    }

    // Follows two ways into a class. Creating an entry there raises the added count to 1; moving
    // an existing entry in raises it to 2 and makes its former class report one removal, since an
    // entry belongs to one class at a time.
    void classTellsOfEntriesAddedAndRemoved()
    {
        Tree t = makeTree();
        const PeClassPtr other = PeClass::initWithClassName(QStringLiteral("Gym B"), t.grade, QString(), m_fx->queue());
        QSignalSpy added(other.get(), &PeClass::rosterAdded);
        QSignalSpy left(t.peClass.get(), &PeClass::rosterRemoved);
        const StudentPtr student = Student::initWithFirstName(QStringLiteral("Ben"), QStringLiteral("Ito"), QString(), 0, m_fx->queue());
        const RosterPtr created = Roster::initWithPeClass(other, student, m_fx->queue());
        QCOMPARE(added.size(), 1);
        other->addRostersObject(t.roster);
        QCOMPARE(added.size(), 2);
        QCOMPARE(left.size(), 1);
        QVERIFY(other->containsRoster(t.roster));
        QVERIFY(!t.peClass->containsRoster(t.roster));
        QCOMPARE(other->countOfRosters(), 2);
        // The moved entry was created in makeTree, before the other one, so it is listed first
        // although it joined this class second.
        QCOMPARE(other->enumeratorOfRosters(), (QList<RosterPtr>{t.roster, created})); // by creation, not by arrival

        // This spy starts after the move, so the single removal it counts comes from deleting the
        // entry, not from changing its class.
        QSignalSpy removed(other.get(), &PeClass::rosterRemoved);
        QVERIFY(created->remove());
        QCOMPARE(removed.size(), 1);
        QVERIFY(created->isRemoved());
        QCOMPARE(other->enumeratorOfRosters(), QList<RosterPtr>{t.roster});
    }

    // Entries are named by letter so that a row can be written before the objects exist. An empty
    // current means nothing is selected, and an empty expected means nothing is found.
    void findRosterForUserId_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        // Entries of the class: a (pedometer 7), b (pedometer 7), c (pedometer 9); x is in another class with 7.
        QTest::newRow("user id 0") << qint64(0) << "b" << "";
        QTest::newRow("current entry with that number") << qint64(7) << "b" << "b";
        QTest::newRow("current entry with another number") << qint64(7) << "c" << "a";
        QTest::newRow("no current entry") << qint64(9) << "" << "c";
        QTest::newRow("current entry of another class") << qint64(7) << "x" << "a";
        QTest::newRow("no entry with the number") << qint64(42) << "a" << "";
    }

    // The user id is matched against pedometer numbers within one class. A matching current entry
    // wins over earlier ones: with 7 and b selected the answer is b, though a also has 7. With c
    // selected, which has 9, the search falls back to the first match, a. An entry of another
    // class is not accepted even when its number fits.
    void findRosterForUserId()
    {
        QFETCH(qint64, userId);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        const DatabaseQueuePtr q = m_fx->queue();
        // The tree brings an entry of its own into the searched class, but with pedometer 12, a
        // number that no row asks for, so it can't be found by accident.
        Tree t = makeTree();
        const PeClassPtr other = PeClass::initWithClassName(QStringLiteral("Other"), t.grade, QString(), q);
        const PedometerPtr seven = Pedometer::initWithDbQueue(q, 7, QString());
        const PedometerPtr nine = Pedometer::initWithDbQueue(q, 9, QString());
        // Looking up a name that isn't in the map gives a null handle. That is what turns the
        // empty strings of the data rows into no selection and no result.
        QMap<QString, RosterPtr> entries;
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("x")}) {
            const StudentPtr s = Student::initWithFirstName(name, QString(), QString(), 2, q);
            const RosterPtr r = Roster::initWithPeClass(name == QLatin1String("x") ? other : t.peClass, s, q);
            r->setPedometer(name == QLatin1String("c") ? nine : seven);
            entries.insert(name, r);
        }
        const RosterPtr found = Roster::findRosterForUserId(userId, t.peClass, entries.value(current));
        QCOMPARE(found, entries.value(expected));
        if (found)
            QVERIFY(found->isInCurrentlySelectedPeClass(t.peClass));
        QVERIFY(!entries.value(QStringLiteral("x"))->isInCurrentlySelectedPeClass(t.peClass));
    }

    // Two chains are built so that the counts separate a proper cascade from one that empties
    // whole tables: one row of the second chain must be left at each level. Both students stay,
    // and a repeated removal reports false.
    void instructorRemovalTakesEverythingBelow()
    {
        Tree t = makeTree();
        Tree keep = makeTree(QStringLiteral("Cy"), QStringLiteral("Ray"));
        Workout::initWithRoster(t.roster, 80, reading(10, 1, QString()), 12, m_fx->queue());
        Workout::initWithRoster(keep.roster, 80, reading(10, 1, QString()), 12, m_fx->queue());
        // The entry is deleted as part of its instructor, three levels up, yet its holder must be
        // told exactly once.
        QSignalSpy gone(t.roster.get(), &ModelObject::removed);

        QVERIFY(t.instructor->remove());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Instructor")), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Grade")), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM PeClass")), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Roster")), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Workout")), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Student")), 2); // students belong to no class
        QVERIFY(t.grade->isRemoved());
        QVERIFY(t.peClass->isRemoved());
        QVERIFY(t.roster->isRemoved());
        QCOMPARE(gone.size(), 1);
        QVERIFY(!keep.roster->isRemoved());
        QVERIFY(!t.instructor->remove()); // nothing left to delete
    }

    // Levels count down from the instructor, which would be 0. Only removing the student itself
    // lowers the student count; removing a grade, class or entry leaves the student stored without
    // an entry.
    void cascades_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("rostersLeft");
        QTest::addColumn<int>("studentsLeft");
        QTest::newRow("grade") << 1 << 0 << 1;
        QTest::newRow("class") << 2 << 0 << 1;
        QTest::newRow("roster entry") << 3 << 0 << 1;
        QTest::newRow("student") << 4 << 0 << 0;
    }

    void cascades()
    {
        QFETCH(int, level);
        QFETCH(int, rostersLeft);
        QFETCH(int, studentsLeft);
        Tree t = makeTree();
        // Several workouts hang on the one entry, so a cascade that deleted just the first of them
        // would leave a count of 2 and fail.
        for (int i = 0; i < 3; ++i)
            QVERIFY(Workout::initWithRoster(t.roster, 80, reading(i, 1, QString()), 12, m_fx->queue()));
        bool ok = false;
        switch (level) {
        case 1: ok = t.grade->remove(); break;
        case 2: ok = t.peClass->remove(); break;
        case 3: ok = t.roster->remove(); break;
        default: ok = t.student->remove(); break;
        }
        QVERIFY(ok);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Workout")), 0);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Roster")), rostersLeft);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Student")), studentsLeft);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Instructor")), 1);
        QVERIFY(t.roster->isRemoved());
    }

    // Removal is all or nothing, in the file and in memory: if any level below can't be deleted,
    // the rows stay and no object may be marked as removed.
    void failedRemovalKeepsEverything()
    {
        Tree t = makeTree();
        QVERIFY(Workout::initWithRoster(t.roster, 80, reading(1, 1, QString()), 12, m_fx->queue()));
        // The trigger makes SQLite refuse to delete a class. Removing the grade above it runs into
        // this refusal partway down the chain, which forces the failure without touching the model
        // code.
        QVERIFY(m_fx->run(QStringLiteral(
            "CREATE TRIGGER no_class_delete BEFORE DELETE ON PeClass BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
        QVERIFY(!t.grade->remove());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Workout")), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Roster")), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Grade")), 1);
        QVERIFY(!t.grade->isRemoved());
        QVERIFY(!t.roster->isRemoved());
        QCOMPARE(t.peClass->enumeratorOfRosters(), QList<RosterPtr>{t.roster});
    }

    void workoutStoresWholeSecondsAndLocalText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");
        // The virtual clock starts at 2015-03-09 09:00 local time.
        QTest::newRow("local text") << 0 << "2024-03-05 14:07:09";
        QTest::newRow("date value") << 1 << "2024-07-01 08:30:00";
        QTest::newRow("ISO text with T") << 2 << "2024-03-05 14:07:09";
        // The matching input reads 20:07:09 in UTC and is stored as 14:07:09, so the local zone
        // used here lies six hours behind UTC on that date. The result depends on that zone.
        QTest::newRow("UTC text") << 3 << "2024-03-05 14:07:09";
        QTest::newRow("Arabic-Indic digits") << 4 << "2024-03-05 14:07:09";
        QTest::newRow("US text") << 5 << "2024-03-05 14:07:09";
        // With no usable read time, whether absent or not parseable, the current time of the
        // virtual clock is stored instead. The workout is still created and is not rejected.
        QTest::newRow("no read time") << 6 << "2015-03-09 09:00:00";
        QTest::newRow("text that is no time") << 7 << "2015-03-09 09:00:00";
    }

    // Whatever form the read time arrives in, one form is stored: local time as year, month, day,
    // then hours, minutes and seconds. The numeric checks at the end are the same for all rows, as
    // the input kind must not affect them.
    void workoutStoresWholeSecondsAndLocalText()
    {
        QFETCH(int, kind);
        QFETCH(QString, stored);
        PedometerData::ReadTime readTime;
        switch (kind) {
        case 0: readTime = QStringLiteral("2024-03-05 14:07:09"); break;
        case 1: readTime = QDateTime(QDate(2024, 7, 1), QTime(8, 30)); break;
        case 2: readTime = QStringLiteral("2024-03-05T14:07:09"); break;
        case 3: readTime = QStringLiteral("2024-03-05T20:07:09Z"); break;
        case 4: readTime = QString::fromUtf8("\u0662\u0660\u0662\u0664-\u0660\u0663-\u0660\u0665 \u0661\u0664:\u0660\u0667:\u0660\u0669"); break;
        case 5: readTime = QStringLiteral("03/05/2024 14:07:09"); break;
        // Leaves the read time as it was default constructed, which is the case of a reading that
        // carries none.
        case 6: break;
        default: readTime = QStringLiteral("soon"); break;
        }
        Tree t = makeTree();
        const WorkoutPtr workout = Workout::initWithRoster(t.roster, 150, reading(99, 59.5, readTime), 12, m_fx->queue());
        QVERIFY(workout);
        QCOMPARE(workout->readTime(), stored);
        QCOMPARE(m_fx->text(QStringLiteral("SELECT ReadTime FROM Workout")), stored);
        // SQLite's datetime returns NULL for text it can't read as a time and otherwise its own
        // standard form. Getting the identical text back shows that the column can be used in SQL
        // date functions.
        QCOMPARE(m_fx->text(QStringLiteral("SELECT datetime(ReadTime) FROM Workout")), stored);
        // 59.5 rounds up to 60, while the 1800.4 from the helper rounds down to 1800.
        QCOMPARE(workout->mvpa(), 60);
        QCOMPARE(workout->actTime(), 1800);
        QCOMPARE(workout->step(), 99);
        QCOMPARE(workout->pedometerId(), 12);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT SPM FROM Workout")), 150);
    }

    void workoutReassignAndRemove()
    {
        Tree t = makeTree();
        const StudentPtr other = Student::initWithFirstName(QStringLiteral("Dee"), QString(), QString(), 1, m_fx->queue());
        const RosterPtr otherEntry = Roster::initWithPeClass(t.peClass, other, m_fx->queue());
        const WorkoutPtr workout = Workout::initWithRoster(t.roster, 80, reading(5, 5, QString()), 12, m_fx->queue());
        QSignalSpy moved(workout.get(), &Workout::rosterChanged);
        workout->setRoster(otherEntry);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(workout->roster(), otherEntry);
        // Counts by the new entry's id in the table, since the object alone could report the new
        // entry while the row still pointed to the old one.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Workout WHERE RosterId = ?"), {otherEntry->rosterId()}), 1);
        workout->setDidClearData(true);
        QVERIFY(workout->didClearData());
        QVERIFY(workout->remove());
        // A second removal finds no row to delete and must say so by returning false, not repeat
        // its success.
        QVERIFY(!workout->remove());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Workout")), 0);
    }

    // Names match regardless of case and surrounding blanks. The mark is not symmetric: a student
    // is marked when a namesake has a class entry, whether or not the student has one. The new
    // twin is therefore marked at once, and the first student only after the twin gets an entry.
    void duplicateMarks()
    {
        const DatabaseQueuePtr q = m_fx->queue();
        const Tree t = makeTree();
        const StudentPtr ana = t.student;
        QVERIFY(!ana->isDuplicated());
        QSignalSpy marked(ana.get(), &Student::isDuplicatedChanged);
        const StudentPtr twin = Student::initWithFirstName(QStringLiteral(" ANA "), QStringLiteral("lopez"), QString(), 1, q);
        // Only a student in a class counts as someone's namesake.
        QVERIFY(twin->isDuplicated());
        QVERIFY(!ana->isDuplicated());
        QVERIFY(Student::findDuplicateStudents(ana, q).isEmpty());
        QVERIFY(Roster::initWithPeClass(t.peClass, twin, q));
        QVERIFY(ana->isDuplicated());
        QCOMPARE(marked.size(), 1);
        // The searched student has an entry too but isn't listed as a duplicate of itself; only
        // the twin is returned.
        QCOMPARE(Student::findDuplicateStudents(ana, q), QList<StudentPtr>{twin});

        // Renaming the twin must clear the mark on the other student as well, though that object
        // wasn't touched. This is the second change its spy records, after the marking.
        twin->setLastName(QStringLiteral("Lopes"));
        QVERIFY(!twin->isDuplicated());
        QVERIFY(!ana->isDuplicated());
        QCOMPARE(marked.size(), 2);
        QVERIFY(Student::findDuplicateStudents(ana, q).isEmpty());

        twin->setLastName(QStringLiteral("LOPEZ"));
        QVERIFY(ana->isDuplicated());
        const QUuid twinId = twin->studentId();
        Q_UNUSED(twinId);
        // The old student handle serves below only to say which name to look for. The search runs
        // on the new queue and must return a newly loaded object, not the twin still held from
        // before.
        m_fx->reopen(); // marked again at load
        const QList<StudentPtr> found = Student::findDuplicateStudents(ana, m_fx->queue());
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0]->isDuplicated());
        QVERIFY(found[0] != twin);
    }

    // Each row is a different way for a student to lose their only entry: directly, through one of
    // the three levels above it, or by the entry passing to someone else.
    void namesakesCountOnlyStudentsWithAnEntry_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::newRow("entry removed") << "entry";
        QTest::newRow("class removed") << "class";
        QTest::newRow("grade removed") << "grade";
        QTest::newRow("instructor removed") << "instructor";
        QTest::newRow("entry given to another student") << "moved";
    }

    void namesakesCountOnlyStudentsWithAnEntry()
    {
        QFETCH(QString, taken);
        const DatabaseQueuePtr q = m_fx->queue();
        const Tree t = makeTree();
        const Tree other = makeTree(QStringLiteral("ana"), QStringLiteral("LOPEZ"));
        const StudentPtr twin = other.student;
        // Created in all rows, though only the last one uses it, so the student count checked
        // later is 3 whichever way the entry was lost.
        const StudentPtr stranger = Student::initWithFirstName(QStringLiteral("Zed"), QStringLiteral("Ray"), QString(), 2, q);
        QVERIFY(t.student->isDuplicated());
        QVERIFY(twin->isDuplicated());
        // Starts after both students are already marked, so the one signal counted later is the
        // clearing of the mark.
        QSignalSpy marks(t.student.get(), &Student::isDuplicatedChanged);

        if (taken == "entry")
            QVERIFY(other.roster->remove());
        else if (taken == "class")
            QVERIFY(other.peClass->remove());
        else if (taken == "grade")
            QVERIFY(other.grade->remove());
        else if (taken == "instructor")
            QVERIFY(other.instructor->remove());
        else
            other.roster->setStudent(stranger);

        QVERIFY(!t.student->isDuplicated());
        QCOMPARE(marks.size(), 1);
        QVERIFY(Student::findDuplicateStudents(t.student, q).isEmpty());
        // The reverse search still succeeds, because the first student keeps an entry while the
        // twin has none. What counts is the entry of the student found, not of the one searched
        // for.
        QCOMPARE(Student::findDuplicateStudents(twin, q), QList<StudentPtr>{t.student});
        // The student is kept, in no class.
        QVERIFY(!twin->isRemoved());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Student")), 3);

        // An entry again makes the student count again, and only while it lasts.
        const RosterPtr again = Roster::initWithPeClass(t.peClass, twin, q);
        QVERIFY(again);
        QVERIFY(t.student->isDuplicated());
        QVERIFY(again->remove());
        QVERIFY(!t.student->isDuplicated());

        // Read from the file alone, the counts are the same.
        m_fx->reopen();
        const QList<InstructorPtr> instructors = Instructor::getAllInstructorsInDatabase(m_fx->queue());
        // Taking the first item at each level relies on the first chain being listed first and
        // still being complete; in all rows but the instructor one, a second instructor exists
        // too. The id check on the next line confirms that the walk ended at the intended student.
        const RosterPtr kept = instructors.first()->enumeratorOfGrades().first()->peClasses().first()->enumeratorOfRosters().first();
        QCOMPARE(kept->student()->studentId(), t.student->studentId());
        QVERIFY(!kept->student()->isDuplicated());
        QVERIFY(Student::findDuplicateStudents(kept->student(), m_fx->queue()).isEmpty());
    }

    void transactionTakesBackTheObjectsItMade_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }

    // Leaving the scope without a commit rolls back the rows and also the objects: those created
    // inside become removed, the class reports the lost entry, and the namesake mark on the older
    // student is cleared. Objects from before the transaction stay as they were.
    void transactionTakesBackTheObjectsItMade()
    {
        QFETCH(bool, committed);
        const DatabaseQueuePtr q = m_fx->queue();
        const Tree t = makeTree();
        QSignalSpy left(t.peClass.get(), &PeClass::rosterRemoved);
        // Declared outside the block so that the handles outlive the transaction and can be asked
        // afterwards whether they were taken back.
        StudentPtr twin;
        RosterPtr entry;
        PedometerPtr pedometer;
        {
            ModelTransaction transaction(q);
            QVERIFY(transaction.isOpen());
            twin = Student::initWithFirstName(QStringLiteral("Ana"), QStringLiteral("Lopez"), QString(), 1, q);
            entry = Roster::initWithPeClass(t.peClass, twin, q);
            pedometer = Pedometer::initWithDbQueue(q, 40, QString());
            entry->setPedometer(pedometer);
            // Inside, the one before sees its new namesake like any other.
            QVERIFY(t.student->isDuplicated());
            if (committed)
                QVERIFY(transaction.commit());
        }
        // One student comes from the tree and one from the transaction, giving 2 after a commit
        // and 1 after a rollback.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Student")), committed ? 2 : 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Pedometer WHERE PedNumber = 40")), committed ? 1 : 0);
        QCOMPARE(twin->isRemoved(), !committed);
        QCOMPARE(entry->isRemoved(), !committed);
        QCOMPARE(pedometer->isRemoved(), !committed);
        QCOMPARE(left.size(), committed ? 0 : 1);
        QCOMPARE(t.student->isDuplicated(), committed);
        QCOMPARE(t.peClass->enumeratorOfRosters().size(), committed ? 2 : 1);
        QVERIFY(!t.roster->isRemoved());
    }

    void transactionKeepsTheObjectsItOnlyRead_data() { transactionTakesBackTheObjectsItMade_data(); }

    // Loading an object inside a transaction is not the same as creating it there. Rows that
    // existed before must keep their live objects after a rollback, even though those objects
    // first appeared while the transaction was open.
    void transactionKeepsTheObjectsItOnlyRead()
    {
        QFETCH(bool, committed);
        // The result is not kept on purpose: only the rows are wanted, so that the stored
        // pedometer and entry are first loaded within the transaction below.
        makeTree();
        // Read again from the file, nothing of it is live before the transaction.
        m_fx->reopen();
        const DatabaseQueuePtr q = m_fx->queue();
        PedometerPtr stored;
        RosterPtr entry;
        {
            ModelTransaction transaction(q);
            QVERIFY(transaction.isOpen());
            stored = Pedometer::pedometers().value(0);
            QVERIFY(stored);
            const PeClassPtr peClass = Instructor::getAllInstructorsInDatabase(q).first()->enumeratorOfGrades().first()->peClasses().first();
            entry = peClass->enumeratorOfRosters().value(0);
            QVERIFY(entry);
            // A real write gives the rollback something to undo, next to the objects that were
            // merely read.
            const StudentPtr added = Student::initWithFirstName(QStringLiteral("Zed"), QStringLiteral("Ray"), QString(), 2, q);
            QVERIFY(Roster::initWithPeClass(peClass, added, q));
            if (committed)
                QVERIFY(transaction.commit());
        }
        QVERIFY(!stored->isRemoved());
        QVERIFY(!entry->isRemoved());
        QVERIFY(!entry->student()->isRemoved());
        QVERIFY(!entry->peClass()->isRemoved());
        QCOMPARE(entry->pedometer(), stored);
        // Still the one live object of its row.
        QCOMPARE(Pedometer::getWithPedometerNumber(12), stored);
        QCOMPARE(entry->peClass()->enumeratorOfRosters().value(0), entry);
        // The stored entry remains either way; the added one makes it 2 only when committed.
        QCOMPARE(entry->peClass()->enumeratorOfRosters().size(), committed ? 2 : 1);
    }

    void pedometerLookups()
    {
        const DatabaseQueuePtr q = m_fx->queue();
        QCOMPARE(Pedometer::maximumPedometerNumber, 199999);
        // Asking for an unknown number without a serial is a pure lookup: it returns null and, as
        // the next line shows, adds no row. Passing a serial, as done below, creates the
        // pedometer.
        QVERIFY(!Pedometer::getWithPedometerNumber(30));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM Pedometer")), 0);
        const PedometerPtr thirty = Pedometer::getWithPedometerNumber(30, QStringLiteral("A1"));
        QVERIFY(thirty);
        // For a number that already exists the serial argument is ignored: the same object comes
        // back, and the lookup by serial after it still finds it under the first one.
        QCOMPARE(Pedometer::getWithPedometerNumber(30, QStringLiteral("other")), thirty);
        QCOMPARE(Pedometer::getWithSerialNumber(QStringLiteral("A1")), thirty);
        QVERIFY(!Pedometer::getWithSerialNumber(QStringLiteral("B2")));
        QVERIFY(Pedometer::initWithDbQueue(q, 2, QString()));
        QVERIFY(Pedometer::initWithDbQueue(q, 199999, QString()));
        // The upper limit itself, 199999, is accepted just above, while one more is refused, and
        // so is 0. Refusal means a null handle and no row, as the list of numbers below confirms.
        QVERIFY(!Pedometer::initWithDbQueue(q, 200000, QString()));
        QVERIFY(!Pedometer::initWithDbQueue(q, 0, QString()));
        QList<qint64> numbers;
        for (const PedometerPtr& p : Pedometer::pedometers())
            numbers << p->pedometerNumber();
        // Created in the order 30, 2, 199999 but listed by ascending number.
        QCOMPARE(numbers, (QList<qint64>{2, 30, 199999}));
        QVERIFY(m_fx->text(QStringLiteral("SELECT typeof(PedSerial) FROM Pedometer WHERE PedNumber = 2")) == QLatin1String("null"));
    }

    // Without an open database, creating returns null, listing returns nothing, and setters leave
    // the old value in place, so memory never runs ahead of the file. Objects already held can
    // still be read, including the links to their parents.
    void withoutOpenDatabase()
    {
        Tree t = makeTree();
        DBContext::shared().closeDatabase();
        const DatabaseQueuePtr none = DBContext::shared().dbQueue();
        QVERIFY(!none);
        // Emptied after closing, so that the log message checked at the end must come from the
        // calls made here.
        m_fx->env.systemLogLines.clear();

        QVERIFY(!Instructor::initWithiInstructorName(QStringLiteral("X"), QString(), none));
        QVERIFY(!Grade::initIntoGrade(QStringLiteral("X"), t.instructor, none));
        QVERIFY(!Student::initWithFirstName(QStringLiteral("X"), QString(), QString(), 0, none));
        QVERIFY(!Pedometer::initWithDbQueue(none, 3, QString()));
        QVERIFY(!Workout::initWithRoster(t.roster, 80, reading(1, 1, QString()), 1, none));
        QVERIFY(Instructor::getAllInstructorsInDatabase(none).isEmpty());
        QVERIFY(Pedometer::pedometers().isEmpty());
        QVERIFY(!Pedometer::getWithPedometerNumber(12));

        // Objects the selection still holds stay readable; they neither change nor list anything.
        QCOMPARE(t.roster->student()->fullName(), QStringLiteral("Ana Lopez"));
        QCOMPARE(t.roster->peClass()->grade()->instructor()->instructorName(), QStringLiteral("Ms. Reyes"));
        // The setter may not change the object when it can't store the value; the old name is
        // expected both from the object and, at the end, from the table.
        t.instructor->setInstructorName(QStringLiteral("Changed"));
        t.roster->setIsActive(false);
        QCOMPARE(t.instructor->instructorName(), QStringLiteral("Ms. Reyes"));
        QVERIFY(t.roster->isActive());
        QVERIFY(t.peClass->enumeratorOfRosters().isEmpty());
        QCOMPARE(t.peClass->countOfRosters(), 0);
        QVERIFY(!t.roster->remove());
        QVERIFY(!m_fx->env.systemLogLines.isEmpty());
        QVERIFY(m_fx->env.systemLogLines.join(QLatin1Char('\n')).contains(QStringLiteral("no database is open")));

        QCOMPARE(m_fx->text(QStringLiteral("SELECT InstructorName FROM Instructor")), QStringLiteral("Ms. Reyes"));
    }

    void naturalSortString_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // By characters, 10 would come before 9 because 1 is less than 9. Runs of digits are
        // compared as numbers, so 9 sorts before 10.
        QTest::newRow("numbers by value") << "Room 9" << "Room 10" << -1;
        QTest::newRow("case ignored") << "abc" << "ABD" << -1;
        QTest::newRow("leading zeros") << "007" << "8" << -1;
        QTest::newRow("equal") << "S-12" << "S-12" << 0;
        QTest::newRow("prefix shorter first") << "12" << "12a" << -1;
    }

    // Only the sign of a comparison is promised, so results are reduced to -1, 0 or 1 before
    // checking. Swapping the operands must flip the sign, which a sort needs for a stable answer,
    // and the two calls cover both the member and the static form.
    void naturalSortString()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int result = NaturalSortString::NaturalSortStringWithString(a).compare(NaturalSortString(b));
        QCOMPARE(result < 0 ? -1 : result > 0 ? 1 : 0, order);
        const int reverse = NaturalSortString::compare(b, a);
        QCOMPARE(reverse < 0 ? -1 : reverse > 0 ? 1 : 0, -order);
    }
};

// Starts the tests with a core application and no GUI, so no display is needed. The moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestModels)
#include "tst_datamodel_models.moc"
