/*
 * Checks the name tables behind Random, the picks drawn from them, and the demo record that
 * PhysActReport fills with such picks. The table sizes are pinned exactly, so adding or removing a
 * name means changing the counts here. The picks are random, so the tests assert membership, shape
 * and spread, not particular names.
 */
#include "PhysActReport.h"
#include "Random.h"

#include <QSet>
#include <QtTest>

// The made-up names and the sample record of the report preferences' sample page.
class TestRandom : public QObject {
    Q_OBJECT

private slots:
    void tables();
    void picksComeFromTheTables();
    void sampleRecord();
};

void TestRandom::tables()
{
    const QStringList grades = Random::gradeNames();
    QCOMPARE(grades.size(), 13);
    QCOMPARE(grades.first(), QStringLiteral("Kindergarten"));
    QCOMPARE(grades.last(), QStringLiteral("Twelfth Grade"));
    const QStringList given = Random::givenNames(), surnames = Random::surnames();
    QCOMPARE(given.size(), 174);
    QCOMPARE(surnames.size(), 89);
    // Every entry is as likely as the others only when none is listed twice.
    QCOMPARE(QSet<QString>(given.begin(), given.end()).size(), 174);
    // A set drops duplicates, so an equal size proves that the entries are distinct.
    QCOMPARE(QSet<QString>(surnames.begin(), surnames.end()).size(), 89);
}

void TestRandom::picksComeFromTheTables()
{
    const QStringList given = Random::givenNames(), surnames = Random::surnames();
    QSet<QString> firstNames;
    for (int i = 0; i < 400; ++i) {
        const QString full = Random::randomFullname();
        const QStringList parts = full.split(QLatin1Char(' '));
        // Two parts also means that no drawn given name or surname contains a space itself.
        QCOMPARE(parts.size(), 2);
        QVERIFY2(given.contains(parts.at(0)) && surnames.contains(parts.at(1)), qPrintable(full));
        firstNames.insert(Random::randomFirstName());
        QVERIFY(Random::gradeNames().contains(Random::randomGradeName()));
    }
    // 400 draws from 174 names: the feminine names at the end of the table come up too.
    bool feminine = false;
    for (const QString& name : firstNames)
        feminine = feminine || given.indexOf(name) >= 91;
    // With 83 of the 174 names at index 91 or later, 400 even draws missing them all is
    // practically impossible.
    QVERIFY(feminine);
    // Even draws give about 157 distinct names, so 100 leaves ample room for chance.
    QVERIFY(firstNames.size() > 100);
}

void TestRandom::sampleRecord()
{
    const PhysActReport report = PhysActReport::ReportWithDemoData();
    QCOMPARE(report.steps(), qint64(12456));
    QCOMPARE(report.mvpa(), qint64(160));
    QCOMPARE(report.actTime(), qint64(3600));
    QCOMPARE(report.days(), qint64(2));
    // The averages must agree with the totals over 2 days: 12456 / 2 = 6228, 160 / 2 = 80 and 3600
    // / 2 = 1800.
    QCOMPARE(report.avgSteps(), qint64(6228));
    QCOMPARE(report.avgMvpa(), qint64(80));
    QCOMPARE(report.avgActTime(), qint64(1800));
    QVERIFY(report.className().endsWith(QStringLiteral("'s Class")));
    // Three parts: given name, surname with the possessive ending, and the word Class.
    QCOMPARE(report.className().split(QLatin1Char(' ')).size(), 3);
    QCOMPARE(report.instructorName().split(QLatin1Char(' ')).size(), 2);
    QVERIFY(Random::gradeNames().contains(report.gradeName()));
    QVERIFY(Random::givenNames().contains(report.studentFirstName()));
    QVERIFY(Random::surnames().contains(report.studentLastName()));
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
