/*
 * Stores workouts through a DataModel instance and reads them back through its static report
 * queries, which are handed roster entries and days but no model. They therefore depend on the
 * database that init() opened. QtTest runs init() and cleanup() around each test, so rows stored
 * or removed by one test don't reach the next.
 */
#include "DataModel.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "ReadingFixture.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QtTest>

// The report queries reached through the data-model facade, over workouts that the program itself
// stored: the read-time text it writes must fall inside the chosen days.
class TestReportHandOff : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void queriesSeeStoredWorkouts();
    void noOpenDatabase();

private:
    // Declared before the model so that it is destroyed after it, should cleanup() not have reset
    // both.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<DataModel> m_model;
};

void TestReportHandOff::init()
{
    m_env = std::make_unique<TestEnvironment>();
    const QString path = QDir(m_env->documents()).filePath("Varnix.db");
    QVERIFY(DatabaseCreator::createEmptyDatabaseWithFile(path));
    m_model = std::make_unique<DataModel>();
    QCOMPARE(m_model->openModelDatabaseFile(path), qint64(1));
}

void TestReportHandOff::cleanup()
{
    // Teardown reverses init(): the database is closed while its model exists, and the environment
    // that supplied the file's folder goes last.
    m_model->closeDatabase();
    m_model.reset();
    m_env.reset();
}

void TestReportHandOff::queriesSeeStoredWorkouts()
{
    const InstructorPtr instructor = m_model->newInstructorWithName("Smith", "1");
    const PeClassPtr peClass = m_model->newClassInGrade(m_model->newGradeForInstructor(instructor, "Grade 3"),
                                                        "Blue Class", "");
    const RosterPtr ann = m_model->addStudentToClass(peClass, m_model->newStudentNamed("Ann", "Alpha", "S1", 1));
    const RosterPtr bob = m_model->addStudentToClass(peClass, m_model->newStudentNamed("Bob", "Beta", "S2", 0));
    QVERIFY(ann && bob);
    ann->setPedometer(Pedometer::initWithDbQueue(DataModel::currentDBQueue(), 7, QString()));
    // Ann's first two readings sit on the first and last second of 2 to 8 March. The third falls
    // one second past the end, and its 9999 steps would spoil every total below if it were let in.
    QVERIFY(m_model->newWorkoutForRoster(ann, 5, readingAt("2015-03-02 00:00:00", 1000), 7));
    QVERIFY(m_model->newWorkoutForRoster(ann, 5, readingAt("2015-03-08 23:59:59", 500), 7));
    QVERIFY(m_model->newWorkoutForRoster(ann, 5, readingAt("2015-03-09 00:00:00", 9999), 7));
    QVERIFY(m_model->newWorkoutForRoster(bob, 5, readingAt("2015-03-03 12:00:00", 300), 0));

    const QDate first(2015, 3, 2), last(2015, 3, 8);
    const auto workouts = DataModel::getWorkoutReportsForRosters({ann, bob}, first, last);
    QVERIFY(!workouts.failed());
    QCOMPARE(workouts.size(), 3);
    QCOMPARE(workouts.at(0).step(), 1000);
    QCOMPARE(workouts.at(0).spm(), 120);
    QCOMPARE(workouts.at(0).pedometerID(), 7);
    QCOMPARE(workouts.at(0).readTime(), QDateTime(first, QTime(0, 0)));
    // Bob's row comes last although his 3 March workout is earlier than Ann's on 8 March, so the
    // rows are not in plain date order.
    QCOMPARE(workouts.at(2).studentFirstName(), QStringLiteral("Bob"));
    QCOMPARE(workouts.at(2).pedometerID(), -1);

    // Monday 2 to Sunday 8 March is one week where weeks start on Monday.
    const auto weekly = DataModel::getWeeklySummariesForRosters({ann}, first, last, QLocale("de_DE"));
    QCOMPARE(weekly.size(), 1);
    QCOMPARE(weekly.at(0).weekOf(), QStringLiteral("2015-03-02"));
    // 1000 + 500 steps on two dates, hence an average of 1500 / 2 = 750.
    QCOMPARE(weekly.at(0).steps(), 1500);
    QCOMPARE(weekly.at(0).days(), 2);
    QCOMPARE(weekly.at(0).avgSteps(), 750);

    const auto monthly = DataModel::getMonthlySummariesForRosters({ann, bob}, first, last);
    QCOMPARE(monthly.size(), 2);
    const auto classes = DataModel::getClassSummariesForRosters({ann, bob}, first, last);
    QCOMPARE(classes.size(), 1);
    // Ann's 1500 plus Bob's 300, from workouts on 2, 3 and 8 March.
    QCOMPARE(classes.at(0).steps(), 1800);
    QCOMPARE(classes.at(0).days(), 3);
    const auto activity = DataModel::getPhysActReportForRosters({bob}, first, last);
    QCOMPARE(activity.size(), 1);
    QCOMPARE(activity.at(0).steps(), qint64(300));

    // Only the given entries are reported.
    QCOMPARE(DataModel::getWorkoutReportsForRosters({bob}, first, last).size(), 1);
    QCOMPARE(DataModel::getWorkoutReportsForRosters({}, first, last).size(), 0);

    // The removal must reach the database, not just this result: the fresh query finds two of the
    // three rows.
    QVERIFY(workouts.at(0).removeWorkoutReportWithID(workouts.at(0).workoutId()));
    QCOMPARE(DataModel::getWorkoutReportsForRosters({ann, bob}, first, last).size(), 2);
}

void TestReportHandOff::noOpenDatabase()
{
    // cleanup() closes again after this, so a second close has to be harmless.
    m_model->closeDatabase();
    const auto result = DataModel::getWorkoutReportsForRosters({}, QDate(2015, 3, 2), QDate(2015, 3, 8));
    QVERIFY(!result.failed());
    QVERIFY(result.isEmpty());
}

// Runs on QCoreApplication, so tests added here can't create widgets.
QTEST_GUILESS_MAIN(TestReportHandOff)
#include "tst_reporthandoff.moc"
