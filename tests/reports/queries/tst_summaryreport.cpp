/*
 * Builds a small school in a database of its own, asks SummaryReport for weekly, monthly and
 * per-class totals, and compares the rows with worked figures. The fixture owns the queue; School,
 * or a single hand-made roster, fills it before the report is read. Later tests cover empty,
 * failing and absent databases. The last ones hold the report's statement against a second one
 * from NamesJoinedFirst, and one way of reading workouts against the other. The forced way of
 * reading outlives the call that sets it, so a test that sets it must clear it before it can
 * return.
 */
#include "NamesJoinedFirst.h"
#include "ReportFixture.h"
#include "ReportQuery.h"
#include "SummaryReport.h"
#include "TestEnvironment.h"

#include <QtTest>

// Qt Test runs the private slots in the order declared here. A slot ending in _data is no test of
// its own: it fills the table for the slot of the same name without the ending, which then runs
// once per row. Renaming one of a pair breaks the link, and QFETCH finds no data.
class TestSummaryReport : public QObject {
    Q_OBJECT

private slots:
    void studentSummaries_data();
    void studentSummaries();
    void rowsAreOrderedByClassAndName();
    void studentWithoutPedometerOrTexts();
    void classSummaryCountsEachClassItsOwnWorkouts();
    void weekAndMonthLabels_data();
    void weekAndMonthLabels();
    void dayBounds_data();
    void dayBounds();
    void emptyRosterSetGivesNoRows();
    void failingStatementIsAnError();
    void noDatabaseGivesNoRows();
    void sameRowsWhicheverWayWorkoutsAreRead();
    void sameRowsAsWithTheNamesJoinedFirst_data();
    void sameRowsAsWithTheNamesJoinedFirst();
};

// Flattens a report row into one string so that whole lists can be compared and a mismatch is
// readable. The name is cut to three letters, which still tells the students apart; class and last
// name are left out.
static QString key(const SummaryReport& r)
{
    // Both texts go in through one arg call, which fills %1 and %2 in a single pass, so the name
    // is not searched for %2. Each later call fills the lowest number left, so the order of the
    // calls decides the order of the fields.
    return QStringLiteral("%1|%2|%3,%4,%5,%6,%7,%8,%9")
        .arg(r.firstName().left(3), r.weekOf())
        .arg(r.steps())
        .arg(r.days())
        .arg(r.avgSteps())
        .arg(r.mvpa())
        .arg(r.avgMvpa())
        .arg(r.activityTime())
        .arg(r.avgActivityTime());
}

// The same workouts are grouped in three ways. An average is the total divided by the number of
// different days, rounded to the nearest whole number: Ann's 1507 steps over 3 days give 502, and
// her 155 of MVPA give 52.
void TestSummaryReport::studentSummaries_data()
{
    // The time frame travels as a qint64 and is cast back to the enum in the test.
    QTest::addColumn<qint64>("timeFrame");
    QTest::addColumn<QString>("locale");
    // first name | start | steps, days, avg steps, mvpa, avg mvpa, activity, avg activity
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("weekly, Sunday first") << qint64(SummaryTimeFrameWeekly) << "en_US"
                                          << QStringList{
                                                 "Ann|2015-02-22|800,1,800,80,80,400,400",
                                                 // Sunday the 8th opens the week of the 9th and 10th
                                                 "Ann|2015-03-08|1507,3,502,155,52,903,301",
                                                 "Zo\u00eb|2015-02-22|10,1,10,1,1,2,2",
                                                 "Zo\u00eb|2015-03-08|20,1,20,2,2,4,4",
                                                 // one day in each class on the 2nd counts once
                                                 "Car|2015-03-01|600,2,300,60,30,360,180",
                                                 "Dan|2015-03-01|40,1,40,4,4,0,0",
                                                 // no readable day: no start and averages of 0
                                                 "Eve||70,0,0,7,0,14,0",
                                             };
    // With Monday first, Sunday the 8th closes the week of 2 March, so Ann's 1507 steps split into
    // 1500 and 7. The 1500 come from two workouts on that Sunday, which count as one day, so total
    // and average are equal.
    QTest::newRow("weekly, Monday first") << qint64(SummaryTimeFrameWeekly) << "de_DE"
                                          << QStringList{
                                                 "Ann|2015-02-23|800,1,800,80,80,400,400",
                                                 "Ann|2015-03-02|1500,1,1500,150,150,900,900",
                                                 // 7 / 2 rounds to 4, 5 / 2 to 3, 3 / 2 to 2.
                                                 "Ann|2015-03-09|7,2,4,5,3,3,2",
                                                 "Zo\u00eb|2015-02-23|10,1,10,1,1,2,2",
                                                 "Zo\u00eb|2015-03-09|20,1,20,2,2,4,4",
                                                 "Car|2015-03-02|600,2,300,60,30,360,180",
                                                 "Dan|2015-03-02|40,1,40,4,4,0,0",
                                                 "Eve||70,0,0,7,0,14,0",
                                             };
    // All of Ann's March workouts lie in the week of Sunday the 8th, so her March row has the same
    // figures as that week above.
    QTest::newRow("monthly") << qint64(SummaryTimeFrameMonthly) << "de_DE"
                             << QStringList{
                                    "Ann|2015-02-01|800,1,800,80,80,400,400",
                                    "Ann|2015-03-01|1507,3,502,155,52,903,301",
                                    "Zo\u00eb|2015-02-01|10,1,10,1,1,2,2",
                                    "Zo\u00eb|2015-03-01|20,1,20,2,2,4,4",
                                    "Car|2015-03-01|600,2,300,60,30,360,180",
                                    "Dan|2015-03-01|40,1,40,4,4,0,0",
                                    "Eve||70,0,0,7,0,14,0",
                                };
}

void TestSummaryReport::studentSummaries()
{
    QFETCH(qint64, timeFrame);
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);
    ReportFixture f;
    School school(f);
    const auto result = SummaryReport::getSummaryReportForTimeFrame(SummaryTimeFrame(timeFrame), school.selected(),
                                                                    School::firstDay(), School::lastDay(), f.queue,
                                                                    QLocale(locale));
    // Asked first, so that a database error shows as one and not as a list of missing rows.
    QVERIFY(!result.failed());
    QStringList got;
    for (const SummaryReport& r : result)
        got << key(r);
    // Only the figures matter here, so both sides are sorted; rowsAreOrderedByClassAndName looks
    // at the order.
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
}

void TestSummaryReport::rowsAreOrderedByClassAndName()
{
    ReportFixture f;
    School school(f);
    const auto result = SummaryReport::getWeeklySummaryReportForRosters(
        school.selected(), School::firstDay(), School::lastDay(), f.queue, QLocale("de_DE"));
    // With Monday first Ann has three weeks, Zoë two, and Cara, Dan and Eve one row each. Cara is
    // in two classes but still gets a single row.
    QCOMPARE(result.size(), 8);
    for (qsizetype i = 1; i < result.size(); ++i) {
        const SummaryReport& a = result.at(i - 1);
        const SummaryReport& b = result.at(i);
        const QStringList ka{a.className(), a.lastName(), a.firstName()};
        const QStringList kb{b.className(), b.lastName(), b.firstName()};
        // Equal neighbours must pass, since Ann's three weeks share class and name; only a row
        // that sorts before its predecessor fails.
        QVERIFY2(!(kb < ka), qPrintable(ka.join('/') + " before " + kb.join('/')));
    }
    const SummaryReport& first = result.at(0);
    QCOMPARE(first.instructorName(), QStringLiteral("Smith"));
    QCOMPARE(first.gradeName(), QStringLiteral("Grade 3"));
    QCOMPARE(first.className(), QStringLiteral("Blue Class"));
    QCOMPARE(first.classId(), school.blue);
    QCOMPARE(first.studentUUID(), school.ann);
    QCOMPARE(first.studentNumber(), QStringLiteral("S001"));
    QCOMPARE(first.pedNum(), 11);
}

// Looks at what a row holds where the student's data has gaps, and at names full of characters
// with a meaning in SQL or in format strings.
void TestSummaryReport::studentWithoutPedometerOrTexts()
{
    ReportFixture f;
    School school(f);
    const auto result = SummaryReport::getMonthlySummaryReportForRosters(
        school.selected(), School::firstDay(), School::lastDay(), f.queue);
    bool sawDan = false, sawZoe = false;
    for (const SummaryReport& r : result) {
        if (r.studentUUID() == school.dan) {
            sawDan = true;
            // A roster entry without a pedometer is reported as number -1.
            QCOMPARE(r.pedNum(), -1);
            // QCOMPARE takes a null and an empty QString as equal, so the null check has to be
            // separate: a text that is absent must arrive as an empty string, not a null one.
            QVERIFY(!r.lastName().isNull());
            QCOMPARE(r.lastName(), QString());
            QCOMPARE(r.studentNumber(), QString());
        }
        if (r.studentUUID() == school.zoe) {
            sawZoe = true;
            // Quotes, the apostrophe, the percent sign and the underscore must come back exactly
            // as stored.
            QCOMPARE(r.firstName(), QStringLiteral("Zo\u00eb \"Z\""));
            QCOMPARE(r.lastName(), QStringLiteral("O'Neil 100%"));
            QCOMPARE(r.studentNumber(), QStringLiteral("S%_2"));
        }
    }
    // The checks above sit inside conditions, so without these flags a missing student would go
    // unnoticed.
    QVERIFY(sawDan);
    QVERIFY(sawZoe);
}

// In the class frame a row sums up a whole class, and a student in two classes adds to each of
// them only what was done there.
void TestSummaryReport::classSummaryCountsEachClassItsOwnWorkouts()
{
    ReportFixture f;
    School school(f);
    const auto result = SummaryReport::getClassSummaryReportForRosters(
        school.selected(), School::firstDay(), School::lastDay(), f.queue);
    QVERIFY(!result.failed());
    QCOMPARE(result.size(), 2);
    const SummaryReport& blue = result.at(0);
    const SummaryReport& red = result.at(1);
    QCOMPARE(blue.className(), QStringLiteral("Blue Class"));
    QCOMPARE(blue.classId(), school.blue);
    // Cara's Blue workout of the 2nd stays in Blue, her Red one of the same day in Red.
    QCOMPARE(blue.steps(), 2437);
    // Days are different dates within the class, not a sum over students. Ann has 4, Zoë 2 and
    // Cara 1 in Blue, 7 together, but a date shared by classmates counts once, which leaves 6. The
    // averages divide by that: 2437 / 6 is 406.2, so 406.
    QCOMPARE(blue.days(), 6);
    QCOMPARE(blue.avgSteps(), 406);
    QCOMPARE(blue.mvpa(), 248);
    QCOMPARE(blue.avgMvpa(), 41);
    QCOMPARE(blue.activityTime(), 1369);
    QCOMPARE(blue.avgActivityTime(), 228);
    QCOMPARE(red.className(), QStringLiteral("Red Class"));
    QCOMPARE(red.steps(), 610);
    // Eve's workout has no readable day: her 70 steps are part of the 610, but she adds nothing to
    // the days, which are Cara's two and Dan's one. 314 / 3 is 104.7, so the average activity is
    // 105.
    QCOMPARE(red.days(), 3);
    QCOMPARE(red.avgSteps(), 203);
    QCOMPARE(red.mvpa(), 61);
    QCOMPARE(red.avgMvpa(), 20);
    QCOMPARE(red.activityTime(), 314);
    QCOMPARE(red.avgActivityTime(), 105);
}

void TestSummaryReport::weekAndMonthLabels_data()
{
    QTest::addColumn<QString>("readTime");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("month");
    // A week starts on the locale's first day of the week and is labelled by that day.
    QTest::newRow("Sunday 8 March, Sunday first") << "2015-03-08 12:00:00" << "en_US" << "2015-03-08" << "2015-03-01";
    // Sunday is the last day of a Monday week, so the label lies six days back, on the 2nd.
    QTest::newRow("Sunday 8 March, Monday first") << "2015-03-08 12:00:00" << "de_DE" << "2015-03-02" << "2015-03-01";
    QTest::newRow("Monday 9 March, Sunday first") << "2015-03-09 12:00:00" << "en_US" << "2015-03-08" << "2015-03-01";
    QTest::newRow("Monday 9 March, Monday first") << "2015-03-09 00:00:00" << "de_DE" << "2015-03-09" << "2015-03-01";
    // The last second of a Saturday still belongs to that day: six days back is Sunday the 8th,
    // and five, in the next row, Monday the 9th.
    QTest::newRow("Saturday 14 March late, Sunday first")
        << "2015-03-14 23:59:59" << "en_US" << "2015-03-08" << "2015-03-01";
    QTest::newRow("Saturday 14 March late, Monday first")
        << "2015-03-14 23:59:59" << "de_DE" << "2015-03-09" << "2015-03-01";
    QTest::newRow("Sunday 1 March, Sunday first") << "2015-03-01 00:00:00" << "en_US" << "2015-03-01" << "2015-03-01";
    QTest::newRow("Sunday 1 March, Monday first") << "2015-03-01 00:00:00" << "de_DE" << "2015-02-23" << "2015-03-01";
    QTest::newRow("last day of February") << "2015-02-28 08:00:00" << "en_US" << "2015-02-22" << "2015-02-01";
    // A week may begin in the previous year. 1 January 2015 is a Thursday, four days after Sunday
    // 28 December and three after Monday the 29th; the month label stays in January.
    QTest::newRow("new year, Sunday first") << "2015-01-01 08:00:00" << "en_US" << "2014-12-28" << "2015-01-01";
    QTest::newRow("new year, Monday first") << "2015-01-01 08:00:00" << "de_DE" << "2014-12-29" << "2015-01-01";
    QTest::newRow("Sunday 3 January, Sunday first") << "2027-01-03 09:00:00" << "en_US" << "2027-01-03" << "2027-01-01";
    QTest::newRow("Sunday 3 January, Monday first") << "2027-01-03 09:00:00" << "de_DE" << "2026-12-28" << "2027-01-01";
    // 29 February 2016 is a Monday, so one day back gives the 28th, or the leap day labels its own
    // week if Monday comes first.
    QTest::newRow("leap day on a Monday, Sunday first")
        << "2016-02-29 09:00:00" << "en_US" << "2016-02-28" << "2016-02-01";
    QTest::newRow("leap day on a Monday, Monday first")
        << "2016-02-29 09:00:00" << "de_DE" << "2016-02-29" << "2016-02-01";
    QTest::newRow("leap day on a Sunday labels its week") << "2004-02-29 09:00:00" << "en_US" << "2004-02-29"
                                                          << "2004-02-01";
    // A third first weekday, so that handling just Sunday and Monday would not be enough: Sunday
    // the 8th goes back one day to Saturday.
    QTest::newRow("Sunday, Saturday first") << "2015-03-08 12:00:00" << "ar_EG" << "2015-03-07" << "2015-03-01";
}

void TestSummaryReport::weekAndMonthLabels()
{
    QFETCH(QString, readTime);
    QFETCH(QString, locale);
    QFETCH(QString, week);
    QFETCH(QString, month);
    ReportFixture f;
    const QUuid grade = f.grade(f.instructor("I"), "G");
    const QUuid roster = f.roster(f.peClass(grade, "C"), f.student("S", "T", "1"), f.pedometer(1));
    f.workout(roster, readTime, 10, 1, 1);
    // The report covers just the day of the workout, yet the label may lie before that range:
    // asking for 1 January 2015 alone still gives the week of 28 December 2014.
    const QDate day = QDate::fromString(readTime.left(10), Qt::ISODate);
    const auto weekly = SummaryReport::getWeeklySummaryReportForRosters({roster}, day, day, f.queue, QLocale(locale));
    const auto monthly = SummaryReport::getMonthlySummaryReportForRosters({roster}, day, day, f.queue);
    // The sizes come first because a failed QCOMPARE leaves the test, and at(0) on an empty list
    // is not allowed.
    QCOMPARE(weekly.size(), 1);
    QCOMPARE(monthly.size(), 1);
    QCOMPARE(weekly.at(0).weekOf(), week);
    QCOMPARE(monthly.at(0).weekOf(), month);
}

// Both days of the range are included in full: 1 to 7 March runs from midnight of the 1st up to,
// but not including, midnight of the 8th.
void TestSummaryReport::dayBounds_data()
{
    QTest::addColumn<QString>("readTime");
    QTest::addColumn<bool>("included");
    QTest::newRow("midnight of the first day") << "2015-03-01 00:00:00" << true;
    QTest::newRow("last second of the last day") << "2015-03-07 23:59:59" << true;
    QTest::newRow("midnight of the next day") << "2015-03-08 00:00:00" << false;
    QTest::newRow("last second before the first day") << "2015-02-28 23:59:59" << false;
}

void TestSummaryReport::dayBounds()
{
    QFETCH(QString, readTime);
    QFETCH(bool, included);
    ReportFixture f;
    const QUuid grade = f.grade(f.instructor("I"), "G");
    const QUuid roster = f.roster(f.peClass(grade, "C"), f.student("S", "T", "1"), f.pedometer(1));
    f.workout(roster, readTime, 10, 1, 1);
    // The bounds must hold alike in all three frames, since each groups the workouts differently.
    for (SummaryTimeFrame frame : {SummaryTimeFrameWeekly, SummaryTimeFrameMonthly, SummaryTimeFrameClass}) {
        const auto result = SummaryReport::getSummaryReportForTimeFrame(
            frame, {roster}, QDate(2015, 3, 1), QDate(2015, 3, 7), f.queue);
        QCOMPARE(result.size(), included ? 1 : 0);
    }
}

// The school has workouts in the range, so an empty roster list that was read as "no filter" would
// show up as rows.
void TestSummaryReport::emptyRosterSetGivesNoRows()
{
    ReportFixture f;
    School school(f);
    for (SummaryTimeFrame frame : {SummaryTimeFrameWeekly, SummaryTimeFrameMonthly, SummaryTimeFrameClass}) {
        const auto result = SummaryReport::getSummaryReportForTimeFrame(
            frame, {}, School::firstDay(), School::lastDay(), f.queue);
        QVERIFY(!result.failed());
        QVERIFY(result.isEmpty());
    }
}

void TestSummaryReport::failingStatementIsAnError()
{
    TestEnvironment env;
    ReportFixture f;
    // With the table gone the statement cannot be prepared. The QVERIFY inside the lambda leaves
    // only the lambda, but it still marks the test as failed.
    f.run([](DatabaseConnection& db) { QVERIFY(db.executeUpdate("DROP TABLE Workout")); });
    const auto result = SummaryReport::getWeeklySummaryReportForRosters(
        {QUuid::createUuid()}, School::firstDay(), School::lastDay(), f.queue);
    QVERIFY(result.failed());
    // The text from SQLite must reach the caller through the result and, as checked next, the
    // system log too.
    QVERIFY2(result.errorMessage().contains("no such table"), qPrintable(result.errorMessage()));
    QVERIFY(env.systemLogLines.join('\n').contains("no such table"));
}

// A null queue counts as having no data, not as an error, unlike a statement that fails.
void TestSummaryReport::noDatabaseGivesNoRows()
{
    const auto result = SummaryReport::getWeeklySummaryReportForRosters(
        {QUuid::createUuid()}, School::firstDay(), School::lastDay(), nullptr);
    QVERIFY(!result.failed());
    QVERIFY(result.isEmpty());
}

// Forces each way of reading the workouts in turn and expects the same rows in the same order;
// nothing is sorted here.
void TestSummaryReport::sameRowsWhicheverWayWorkoutsAreRead()
{
    ReportFixture f;
    School school(f);
    for (SummaryTimeFrame frame : {SummaryTimeFrameWeekly, SummaryTimeFrameMonthly, SummaryTimeFrameClass}) {
        // Indexed by the value of WorkoutAccess, so its two values have to be 0 and 1.
        QStringList byWay[2];
        for (WorkoutAccess access : {WorkoutAccess::ByRoster, WorkoutAccess::ByScan}) {
            ReportQuery::setWorkoutAccessOverride(access);
            for (const QList<QUuid>& rosters : {school.selected(), QList<QUuid>{school.caraRed, school.annRoster}})
                for (const SummaryReport& r : SummaryReport::getSummaryReportForTimeFrame(
                         frame, rosters, School::firstDay(), School::lastDay(), f.queue))
                    byWay[int(access)] << key(r) + r.className();
        }
        // Cleared before the checks: a failing check returns at once and would leave the override
        // in force for the tests that follow.
        ReportQuery::setWorkoutAccessOverride(std::nullopt);
        // Two empty lists would be equal and prove nothing.
        QVERIFY(!byWay[0].isEmpty());
        QCOMPARE(byWay[1], byWay[0]);
    }
}

void TestSummaryReport::sameRowsAsWithTheNamesJoinedFirst_data()
{
    QTest::addColumn<qint64>("timeFrame");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("access");
    // Two ways of reading times four combinations of frame and locale make eight runs. Only the
    // first element names std::pair; the second takes its type from it.
    for (const auto& [name, access] : {std::pair{"by roster", WorkoutAccess::ByRoster}, {"by scan", WorkoutAccess::ByScan}}) {
        QTest::addRow("weekly, Sunday first, %s", name) << qint64(SummaryTimeFrameWeekly) << "en_US" << int(access);
        QTest::addRow("weekly, Monday first, %s", name) << qint64(SummaryTimeFrameWeekly) << "de_DE" << int(access);
        QTest::addRow("monthly, %s", name) << qint64(SummaryTimeFrameMonthly) << "en_US" << int(access);
        QTest::addRow("per class, %s", name) << qint64(SummaryTimeFrameClass) << "en_US" << int(access);
    }
}

// Runs two different statements for the same question on the same data. The way of reading is
// passed straight to the statement, so no override is needed here.
void TestSummaryReport::sameRowsAsWithTheNamesJoinedFirst()
{
    QFETCH(qint64, timeFrame);
    QFETCH(QString, locale);
    QFETCH(int, access);
    ReportFixture f;
    SchoolWithStrays school(f);
    const auto frame = SummaryTimeFrame(timeFrame);
    for (const QList<QUuid>& rosters : {school.selectedWithStrays(), QList<QUuid>{school.caraRed, school.annRoster},
                                        school.strays}) {
        // The reference statement takes the first weekday as a value, while the report takes a
        // locale; firstWeekday ties the two together so that both cut the weeks alike.
        const NamesJoinedFirst::Table expected = NamesJoinedFirst::readAll(
            f.queue, NamesJoinedFirst::summary(frame, rosters, School::firstDay(), School::lastDay(),
                                               SummaryReport::firstWeekday(QLocale(locale))));
        const NamesJoinedFirst::Table got = NamesJoinedFirst::readAll(
            f.queue, SummaryReport::statement(frame, rosters, School::firstDay(), School::lastDay(),
                                              WorkoutAccess(access), QLocale(locale)));
        // Comparing with an empty string, rather than testing for one, prints the database message
        // when a statement fails.
        QCOMPARE(got.error, QString());
        QCOMPARE(expected.error, QString());
        QVERIFY(!expected.rows.isEmpty());
        const QStringList keys = NamesJoinedFirst::summaryOrderKeys(frame);
        // Both tables are brought to the reference's columns and order keys before they are
        // compared.
        QCOMPARE(NamesJoinedFirst::tiesAsSets(got, expected.columns, keys),
                 NamesJoinedFirst::tiesAsSets(expected, expected.columns, keys));
    }
}

// The tests need no display, so only a core application is created. The class is defined in a
// source file, so its moc output has to be included below, after the definition.
QTEST_GUILESS_MAIN(TestSummaryReport)
#include "tst_summaryreport.moc"
