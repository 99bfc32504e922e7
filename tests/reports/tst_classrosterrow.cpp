/*
 * Checks ReportRowClassRoster, which turns a roster entry into named fields for a report, and the
 * value transformer between pedometers and their numbers. Unlike a test with a private queue,
 * these go through the shared DBContext, because the transformer finds its database there. Qt Test
 * calls init before each test function and cleanup after it, so each starts with a new database
 * holding one class and leaves none open.
 */
#include "DBContext.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "ReportRowClassRoster.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"
#include "ValueTransformer.h"

#include <QDir>
#include <QtTest>

class TestClassRosterRow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowOfAnEntry();
    void entryWithoutPedometerOrTexts();
    void noEntry();
    void pedometerTransformerLooksUpTheOpenDatabase();

private:
    // Lives from init to cleanup, as the database file lies in its documents folder.
    std::unique_ptr<TestEnvironment> m_env;
    PeClassPtr m_class;
};

void TestClassRosterRow::init()
{
    // Comes first because the path below is taken from it.
    m_env = std::make_unique<TestEnvironment>();
    const QString path = QDir(m_env->documents()).filePath("Varnix.db");
    QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path));
    QCOMPARE(DBContext::shared().openDatabaseWithFilename(path), int(DatabaseOpenCurrentVersion));
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    const InstructorPtr instructor = Instructor::initWithInstructorName("Smith", "1", queue);
    const GradePtr grade = Grade::initIntoGrade("Grade 3", instructor, queue);
    m_class = PeClass::initWithClassName("Blue Class", grade, "", queue);
    QVERIFY(m_class);
}

void TestClassRosterRow::cleanup()
{
    // Undoes init in reverse: the class made from the queue goes first, then the database is
    // closed, and the environment with its folder goes last.
    m_class.reset();
    DBContext::shared().closeDatabase();
    m_env.reset();
}

void TestClassRosterRow::rowOfAnEntry()
{
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    const StudentPtr student = Student::initWithFirstName("Ann", "O'Neil 100%", "S001", Student::Female, queue);
    const RosterPtr roster = Roster::initWithPeClass(m_class, student, queue);
    QVERIFY(roster);
    // The pedometer is set before the row is built from the entry.
    roster->setPedometer(Pedometer::initWithDbQueue(queue, 42, QString()));
    const ReportRowClassRoster row(roster);
    QCOMPARE(row.peClassName(), QStringLiteral("Blue Class"));
    QCOMPARE(row.firstName(), QStringLiteral("Ann"));
    QCOMPARE(row.lastName(), QStringLiteral("O'Neil 100%"));
    QCOMPARE(row.gender(), qint64(1));
    QCOMPARE(row.pedometerNumber(), qint64(42));
    QCOMPARE(row.studentNumber(), QStringLiteral("S001"));
    QCOMPARE(row.rosterId(), roster->rosterId());
    // The same value must be reachable by field name, as a QVariant.
    QCOMPARE(row.value("pedometerNumber").toLongLong(), qint64(42));
    // The order of the names is fixed too, not just the set.
    QCOMPARE(ReportRowClassRoster::fieldNames(),
             (QStringList{"peClassName", "firstName", "lastName", "gender", "pedometerNumber", "studentNumber",
                          "rosterId"}));
}

void TestClassRosterRow::entryWithoutPedometerOrTexts()
{
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    const StudentPtr student = Student::initWithFirstName("Dan", QString(), QString(), Student::NotGiven, queue);
    const ReportRowClassRoster row(Roster::initWithPeClass(m_class, student, queue));
    // A missing pedometer shows as 0 here, while the summary and workout reports use -1.
    QCOMPARE(row.pedometerNumber(), qint64(0));
    QCOMPARE(row.gender(), qint64(2));
    // Missing texts come out empty but not null.
    QVERIFY(!row.lastName().isNull());
    QVERIFY(!row.studentNumber().isNull());
}

void TestClassRosterRow::noEntry()
{
    // A null entry is accepted and gives a row of empty texts and zeros.
    const ReportRowClassRoster row(nullptr);
    QCOMPARE(row.peClassName(), QStringLiteral(""));
    QVERIFY(!row.peClassName().isNull());
    QCOMPARE(row.pedometerNumber(), qint64(0));
}

void TestClassRosterRow::pedometerTransformerLooksUpTheOpenDatabase()
{
    const DatabaseQueuePtr queue = DBContext::shared().dbQueue();
    const PedometerPtr pedometer = Pedometer::initWithDbQueue(queue, 17, QString());
    QVERIFY(pedometer);
    const ValueTransformer* t = ValueTransformer::named("PedometerValueTransformer");
    // Forward, a pedometer becomes its number as text, and a null pointer becomes an invalid
    // QVariant.
    QCOMPARE(t->transformedValue(QVariant::fromValue(pedometer)), QVariant("17"));
    QCOMPARE(t->transformedValue(QVariant::fromValue(PedometerPtr())), QVariant());
    // The reverse call gets only the number, so the pedometer has to come from the open shared
    // database.
    const QVariant found = t->reverseTransformedValue(QVariant("17"));
    QCOMPARE(found.value<PedometerPtr>(), pedometer);
    // A number with no pedometer gives an invalid QVariant, whether it arrives as an integer or as
    // text.
    QCOMPARE(t->reverseTransformedValue(QVariant(18)), QVariant());
    QCOMPARE(t->reverseTransformedValue(QVariant("0")), QVariant());
}

QTEST_GUILESS_MAIN(TestClassRosterRow)
#include "tst_classrosterrow.moc"
