/*
 * Checks how report rows turn report records into the values and text that a report shows. The
 * summary and physical activity tests fill a record by hand and wrap it in a row, while the
 * workout tests store data through ReportFixture and School, query it and wrap the returned
 * records. Values are then read through typed getters, by field name with value(), or both. The
 * lists of field names are checked on their own, because value() answers an unknown name with an
 * invalid QVariant instead of an error.
 */
#include "ReportRowPhysicalActivity.h"
#include "ReportRowSummary.h"
#include "ReportRowWeeklySummary.h"
#include "ReportRowWorkout.h"
#include "TestEnvironment.h"
#include "queries/ReportFixture.h"

#include <QLocale>
#include <QtTest>

class TestReportRows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests. A fixed default locale keeps expected text such as
    // "6:30 PM" independent of the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void summaryRows();
    void summaryFieldNames();
    void workoutRow();
    void workoutRowWithoutPedometerOrReadTime();
    void physicalActivityRow_data();
    void physicalActivityRow();
};

// Builds a record shaped like a student's Total line: no instructor, grade or class, and -1 for
// the pedometer. The averages are already worked out (1300 steps / 3 days = 433), so a row only
// has to pass them on.
static SummaryReport totalRecord()
{
    SummaryReport r;
    r.setInstructorName("");
    r.setGradeName("");
    r.setClassName("");
    r.setFirstName("Ann");
    r.setLastName("Alpha");
    r.setPedNum(-1);
    r.setWeekOf("Total");
    r.setDays(3);
    r.setSteps(1300);
    r.setAvgSteps(433);
    r.setActivityTime(90);
    r.setAvgActivityTime(30);
    r.setMvpa(60);
    r.setAvgMvpa(20);
    return r;
}

void TestReportRows::summaryRows()
{
    const SummaryReport record = totalRecord();
    const ReportRowSummary row(record);
    const ReportRowWeeklySummary weekly(record);
    // Wrapping both lambdas in std::function gives them one type, which lets a braced list hold
    // them and one set of expectations run against both row classes.
    for (const auto& value : {std::function<QVariant(const QString&)>([&](const QString& f) { return row.value(f); }),
                              std::function<QVariant(const QString&)>([&](const QString& f) { return weekly.value(f); })}) {
        QCOMPARE(value("instructor"), QVariant(""));
        QCOMPARE(value("firstName"), QVariant("Ann"));
        QCOMPARE(value("lastName"), QVariant("Alpha"));
        QCOMPARE(value("timeRange"), QVariant("Total"));
        QCOMPARE(value("days").toInt(), 3);
        QCOMPARE(value("steps").toInt(), 1300);
        QCOMPARE(value("avgSteps").toInt(), 433);
        QCOMPARE(value("activityTime").toInt(), 90);
        QCOMPARE(value("avgActivityTime").toInt(), 30);
        QCOMPARE(value("mvpa").toInt(), 60);
        QCOMPARE(value("avgMvpa").toInt(), 20);
        QCOMPARE(value("pedNum").toLongLong(), qint64(-1));
        QVERIFY(!value("noSuchField").isValid());
    }
    // The toLongLong() check above accepts either integer width, so the difference between the two
    // classes, 32 bits against 64, is pinned here.
    QCOMPARE(row.value("pedNum").metaType(), QMetaType::fromType<qint32>());
    QCOMPARE(weekly.value("pedNum").metaType(), QMetaType::fromType<qint64>());
}

// Three lists are compared whole, so adding, dropping or reordering a name fails. The workout list
// is only searched for the names given, so extra names there pass.
void TestReportRows::summaryFieldNames()
{
    const QStringList names{"instructor", "grade", "peClass", "firstName", "lastName", "pedNum", "timeRange",
                            "days", "steps", "avgSteps", "activityTime", "avgActivityTime", "mvpa", "avgMvpa"};
    QCOMPARE(ReportRowSummary::fieldNames(), names);
    QCOMPARE(ReportRowWeeklySummary::fieldNames(), names);
    QCOMPARE(ReportRowPhysicalActivity::fieldNames(),
             (QStringList{"instructor", "grade", "peClass", "firstName", "lastName", "studentName", "days",
                          "steps", "avgSteps", "activityTime", "avgActivity", "mvpa", "avgMvpa"}));
    for (const QString& field : {"instructorName", "classname", "gradeName", "studentFirstname", "studentLastname",
                                 "studentNumber", "pedoNumber", "date", "time", "steps", "stepsPerMinute",
                                 "percentMVPAString", "mvpa", "activityTime", "spm", "mvpa80", "mvpa160",
                                 "spmString", "workoutId", "readTime"})
        QVERIFY2(ReportRowWorkout::fieldNames().contains(field), qPrintable(field));
}

// Reads a stored workout back through the query and checks the formatted getters. Dates have no
// leading zeros and a two-digit year, so 8 March 2015 becomes 3-8-15.
void TestReportRows::workoutRow()
{
    TestEnvironment env;
    ReportFixture f;
    School school(f);
    const auto records = WorkoutReport::getWorkoutReportsForRosters({school.annRoster}, School::firstDay(),
                                                                    School::lastDay(), f.queue);
    QCOMPARE(records.size(), 5);
    const ReportRowWorkout row(records.at(1));
    QCOMPARE(row.instructorName(), QStringLiteral("Smith"));
    QCOMPARE(row.classname(), QStringLiteral("Blue Class"));
    QCOMPARE(row.gradeName(), QStringLiteral("Grade 3"));
    QCOMPARE(row.studentFirstname(), QStringLiteral("Ann"));
    QCOMPARE(row.studentLastname(), QStringLiteral("Alpha"));
    QCOMPARE(row.studentNumber(), QStringLiteral("S001"));
    QCOMPARE(row.pedoNumber(), qint64(11));
    QCOMPARE(row.date(), QStringLiteral("3-8-15"));
    QCOMPARE(row.time(), QStringLiteral("12:00 AM"));
    QCOMPARE(row.steps(), 1000);
    // The activity time is in seconds: 600 is 10 minutes, so 1000 steps give 100 per minute. The
    // MVPA share is 100 / 600, shown as 16.7%.
    QCOMPARE(row.stepsPerMinute(), qint64(100));
    QCOMPARE(row.percentMVPAString(), QStringLiteral("16.7%"));
    QCOMPARE(row.mvpa(), qint64(100));
    QCOMPARE(row.activityTime(), qint64(600));
    QCOMPARE(row.spm(), 130);
    QCOMPARE(row.spmString(), QStringLiteral("130"));
    // The bands read here hold different numbers (80 holds 1, 120 holds 5, 160 holds 9), so a
    // getter that read another of them would fail.
    QCOMPARE(row.mvpa80(), qint64(1));
    QCOMPARE(row.mvpa120(), qint64(5));
    QCOMPARE(row.mvpa160(), qint64(9));
    QCOMPARE(row.workoutId(), school.annSunday);
    QCOMPARE(row.readDay(), QDate(2015, 3, 8));
    QCOMPARE(row.value("date"), QVariant("3-8-15"));
    QCOMPARE(row.value("mvpa150").toLongLong(), qint64(8));

    const ReportRowWorkout evening(records.at(2));
    QCOMPARE(evening.time(), QStringLiteral("6:30 PM"));
    QCOMPARE(ReportRowWorkout(records.at(0)).date(), QStringLiteral("2-27-15"));
}

// Covers the fallbacks: -1 for a workout without a pedometer, empty text for student details that
// are not there, a plain "0%" with no decimal, and empty date and time text when there is no read
// time.
void TestReportRows::workoutRowWithoutPedometerOrReadTime()
{
    TestEnvironment env;
    ReportFixture f;
    School school(f);
    const auto records = WorkoutReport::getWorkoutReportsForRosters({school.danRoster, school.eveRoster},
                                                                    School::firstDay(), School::lastDay(), f.queue);
    QCOMPARE(records.size(), 2);
    const ReportRowWorkout dan(records.at(0));
    QCOMPARE(dan.pedoNumber(), qint64(-1));
    QCOMPARE(dan.studentLastname(), QStringLiteral(""));
    QCOMPARE(dan.studentNumber(), QStringLiteral(""));
    QCOMPARE(dan.percentMVPAString(), QStringLiteral("0%"));
    QCOMPARE(dan.stepsPerMinute(), qint64(0));
    const ReportRowWorkout eve(records.at(1));
    QCOMPARE(eve.date(), QStringLiteral(""));
    QCOMPARE(eve.time(), QStringLiteral(""));
    // QCOMPARE treats a null and an empty QString as equal, so this separate check is what
    // requires an empty, non-null string.
    QVERIFY(!eve.date().isNull());
    QVERIFY(!eve.readDay().isValid());
}

// averageFactor is 1 where the stored averages must come through and 0 where the row must report
// zero.
void TestReportRows::physicalActivityRow_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<qint64>("averageFactor");
    QTest::newRow("with days") << qint64(2) << qint64(1);
    QTest::newRow("no days") << qint64(0) << qint64(0);
    QTest::newRow("negative days") << qint64(-1) << qint64(0);
}

// The record carries averages in every case, even with no days. With 2 days avgSteps() gives 6228
// * 1; with 0 or -1 days it must give 0, while the totals stay as stored.
void TestReportRows::physicalActivityRow()
{
    QFETCH(qint64, days);
    QFETCH(qint64, averageFactor);
    PhysActReport r;
    r.setInstructorName("Smith");
    r.setGradeName("Grade 3");
    r.setClassName("Blue Class");
    r.setStudentFirstName("Ann");
    r.setStudentLastName("Alpha");
    r.setSteps(12456);
    r.setAvgSteps(6228);
    r.setMvpa(160);
    r.setAvgMvpa(80);
    r.setActTime(3600);
    r.setAvgActTime(1800);
    r.setDays(days);
    const ReportRowPhysicalActivity row(r);
    QCOMPARE(row.instructor(), QStringLiteral("Smith"));
    QCOMPARE(row.grade(), QStringLiteral("Grade 3"));
    QCOMPARE(row.peClass(), QStringLiteral("Blue Class"));
    QCOMPARE(row.studentName(), QStringLiteral("Ann Alpha"));
    QCOMPARE(row.days(), days);
    QCOMPARE(row.steps(), qint64(12456));
    QCOMPARE(row.activityTime(), qint64(3600));
    QCOMPARE(row.mvpa(), qint64(160));
    QCOMPARE(row.avgSteps(), 6228 * averageFactor);
    QCOMPARE(row.avgActivity(), 1800 * averageFactor);
    QCOMPARE(row.avgMvpa(), 80 * averageFactor);
}

// These rows need no widgets, so the test runs on a QCoreApplication and works without a display.
QTEST_GUILESS_MAIN(TestReportRows)
#include "tst_reportrows.moc"
