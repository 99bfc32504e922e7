#include "ReportsPrefsViewController.h"
#include "StandardDefaults.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QtTest>

// Start-up stores the program's own logo for the physical-activity report when the user has none,
// and leaves a logo the user chose alone.
class TestReportLogoDefault : public QObject {
    Q_OBJECT

private slots:
    void storedWhenMissing();
    void chosenLogoKept();
};

void TestReportLogoDefault::storedWhenMissing()
{
    TestEnvironment env;
    StandardDefaults::setupStandardUserDefaults();
    const QImage stored = QImage::fromData(env.defaults.dataValue("activityReportLogo"));
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.size(), QImage(StandardDefaults::logoResource()).size());
    QCOMPARE(ReportsPrefsViewController::physicalActivityReportLogo().size(), stored.size());
    QVERIFY(env.defaults.boolValue("activityReportAddLogo"));
}

void TestReportLogoDefault::chosenLogoKept()
{
    TestEnvironment env;
    const QByteArray chosen("chosen logo bytes");
    env.defaults.setValue("activityReportLogo", chosen);
    StandardDefaults::setupStandardUserDefaults();
    QCOMPARE(env.defaults.dataValue("activityReportLogo"), chosen);
}

QTEST_MAIN(TestReportLogoDefault)
#include "tst_reportlogodefault.moc"
