#include "ApplicationShell.h"
#include "FakeDatabaseBackend.h"
#include "PreferencesController.h"
#include "ReportsPrefsViewController.h"
#include "StandardDefaults.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QMainWindow>
#include <QtTest>

// Start-up stores the program's own logo for the physical-activity report when the user has none,
// and leaves a logo the user chose alone.
class TestReportLogoDefault : public QObject {
    Q_OBJECT

private slots:
    void storedWhenMissing();
    void chosenLogoKept();
    void firstStartLogsNoLogoEvent();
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

void TestReportLogoDefault::firstStartLogsNoLogoEvent()
{
    // Nothing stored at all: a new user's first start.
    TestEnvironment env;
    FakeDatabaseBackend backend;
    ApplicationShell shell;
    shell.launch({});
    const QByteArray written = env.defaults.dataValue("activityReportLogo");
    QVERIFY(!QImage::fromData(written).isNull());
    QVERIFY(env.defaults.boolValue("activityReportAddLogo"));
    QVERIFY(env.consoleLines.filter("Report Preference").isEmpty());

    // The Reports pane, made when the preferences first open, finds the logo written.
    shell.menu().showPreferencesWindow();
    PreferencesController& preferences = shell.menu().preferencesController();
    QVERIFY(preferences.window()->isVisible());
    QVERIFY(preferences.window()->findChild<ReportsPrefsViewController*>());
    QVERIFY(env.consoleLines.filter("Report Preference").isEmpty());
    QCOMPARE(env.defaults.dataValue("activityReportLogo"), written);
    preferences.window()->close();
}

QTEST_MAIN(TestReportLogoDefault)
#include "tst_reportlogodefault.moc"
