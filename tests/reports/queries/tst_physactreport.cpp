/*
 * Checks the per-student totals and daily averages that PhysActReport computes from a set of
 * roster entries and an inclusive range of days. Each test builds its own ReportFixture and lets
 * School fill it, except that the tests choose which entries to query; all reads go through the
 * fixture's queue. The workout access override in ReportQuery is static state, so the last test
 * has to clear it again.
 */
#include "PhysActReport.h"
#include "ReportFixture.h"
#include "ReportQuery.h"

#include <QtTest>

class TestPhysActReport : public QObject {
    Q_OBJECT

private slots:
    void onePerStudentOverTheRange();
    void recordFields();
    void emptyRosterSetGivesNoRows();
    void dayBounds();
    void sameRowsWhicheverWayWorkoutsAreRead();
};

// Cara has an entry in both classes yet gets one row: her 100, 200 and 300 steps add up to 600,
// and her two workouts of the 2nd count as one day, so 600 / 2 gives 300. Averages round to the
// nearest whole number: Ann's 2307 / 4 = 576.75 becomes 577.
void TestPhysActReport::onePerStudentOverTheRange()
{
    ReportFixture f;
    School school(f);
    const auto result = PhysActReport::getPhysActReportForRosters(
        school.selected(), School::firstDay(), School::lastDay(), f.queue);
    QVERIFY(!result.failed());
    QStringList got;
    for (const PhysActReport& r : result)
        got << QStringLiteral("%1|%2,%3,%4,%5,%6,%7,%8")
                   .arg(r.studentFirstName().left(3))
                   .arg(r.steps()).arg(r.days()).arg(r.avgSteps())
                   .arg(r.mvpa()).arg(r.avgMvpa()).arg(r.actTime()).arg(r.avgActTime());
    // Sorting both sides of the comparison the same way leaves row order out of this test.
    got.sort();
    // name | steps, days, avg steps, mvpa, avg mvpa, activity, avg activity
    const QStringList expected{
        "Ann|2307,4,577,235,59,1303,326",
        "Car|600,2,300,60,30,360,180",
        "Dan|40,1,40,4,4,0,0",
        // no readable day: averages of 0, not a division by zero
        "Eve|70,0,0,7,0,14,0",
        "Zo\u00eb|30,2,15,3,2,6,3",
    };
    QCOMPARE(got, expected);
}

void TestPhysActReport::recordFields()
{
    ReportFixture f;
    School school(f);
    const auto result = PhysActReport::getPhysActReportForRosters(
        {school.annRoster, school.danRoster}, School::firstDay(), School::lastDay(), f.queue);
    // A mismatch returns from the test here, so the at() calls below never run past the end.
    QCOMPARE(result.size(), 2);
    const PhysActReport& ann = result.at(0);
    QCOMPARE(ann.instructorName(), QStringLiteral("Smith"));
    QCOMPARE(ann.gradeName(), QStringLiteral("Grade 3"));
    QCOMPARE(ann.className(), QStringLiteral("Blue Class"));
    QCOMPARE(ann.classId(), school.blue);
    QCOMPARE(ann.studentFullName(), QStringLiteral("Ann Alpha"));
    const PhysActReport& dan = result.at(1);
    QCOMPARE(dan.className(), QStringLiteral("Red Class"));
    QCOMPARE(dan.studentLastName(), QString());
    // The full name is first name, space, last name, and the space stays when the last name is
    // empty.
    QCOMPARE(dan.studentFullName(), QStringLiteral("Dan "));
}

void TestPhysActReport::emptyRosterSetGivesNoRows()
{
    ReportFixture f;
    School school(f);
    const auto result = PhysActReport::getPhysActReportForRosters({}, School::firstDay(), School::lastDay(), f.queue);
    QVERIFY(!result.failed());
    QVERIFY(result.isEmpty());
}

void TestPhysActReport::dayBounds()
{
    ReportFixture f;
    School school(f);
    // Zoë's workouts at 00:00:00 of the first day and 23:59:59 of the last count, the two just
    // outside do not.
    const auto result = PhysActReport::getPhysActReportForRosters(
        {school.zoeRoster}, School::firstDay(), School::lastDay(), f.queue);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).steps(), qint64(30));
    QCOMPARE(result.at(0).days(), qint64(2));
}

void TestPhysActReport::sameRowsWhicheverWayWorkoutsAreRead()
{
    ReportFixture f;
    School school(f);
    // Indexed by the enum's value, so the two access ways must be 0 and 1.
    QStringList byWay[2];
    for (WorkoutAccess access : {WorkoutAccess::ByRoster, WorkoutAccess::ByScan}) {
        ReportQuery::setWorkoutAccessOverride(access);
        for (const PhysActReport& r : PhysActReport::getPhysActReportForRosters(
                 school.selected(), School::firstDay(), School::lastDay(), f.queue))
            byWay[int(access)] << QStringLiteral("%1 %2 %3").arg(r.studentFullName()).arg(r.steps()).arg(r.days());
    }
    // Cleared before the checks, because a failing QCOMPARE returns at once and would leave the
    // override set.
    ReportQuery::setWorkoutAccessOverride(std::nullopt);
    QCOMPARE(byWay[0].size(), 5);
    QCOMPARE(byWay[1], byWay[0]);
}

QTEST_GUILESS_MAIN(TestPhysActReport)
#include "tst_physactreport.moc"
