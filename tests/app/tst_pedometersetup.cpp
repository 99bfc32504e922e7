/*
 * Checks how a pedometer's distress warning leads from another tab to the set-up tab and its
 * firmware offer, and which answers or states stop it. Program launches a shell in which the
 * set-up tab is real and the other parts write their calls down as text. A test picks a starting
 * tab, queues the answer to the alert, calls showDistressPedometerWarning() and then looks at the
 * tab, the distress mode, the sheet and the hub calls. The answer must be queued first, because
 * the alert is answered before that call returns.
 */
#include "ApplicationShell.h"
#include "FakeDatabaseBackend.h"
#include "ManagePedometerLink.h"
#include "RecordingParts.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include "../hardware/FakeUpdateSheet.h"

#include <QTest>

namespace {

// The program's shell with the real set-up tab and recording stand-ins for the other parts.
struct Program {
    // The shell is declared after the environment, the backend and the parts it uses, so it is
    // destroyed before them.
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts recorded;
    ManagePedometerLink setup;
    std::unique_ptr<ApplicationShell> shell;
    FakeUpdateSheet* sheet = nullptr;

    explicit Program(bool firmware)
    {
        // Set before launch, so that the view cannot make a sheet of another kind. The view owns
        // the sheet it gets; the pointer kept here only watches it and stays null until the
        // factory has run.
        setup.managePedometerView().setUpdateSheetFactory([this, firmware] {
            auto made = std::make_unique<FakeUpdateSheet>(firmware);
            sheet = made.get();
            return made;
        });
        ShellParts parts = recorded.parts();
        // Replaces the recording set-up part with the real one; the remaining parts go on
        // recording.
        parts.pedometerSetup = &setup;
        shell = std::make_unique<ApplicationShell>(parts);
        shell->launch({});
        shell->appDelegate().setSetupReady(true);
        // Runs what the launch has queued, so that late start-up alerts are also gone after the
        // clearing below.
        env.scheduler.runDue();
        // The start-up alerts are not what these tests look at.
        env.alerts.shown.clear();
    }
    AppDelegate& delegate() { return shell->appDelegate(); }
    void select(int tab)
    {
        shell->window().selectTab(tab);
        // Part of a tab switch is queued, so the new tab is settled only after this.
        env.scheduler.runDue();
    }
    static KYTPedometerConnectionPtr distressed()
    {
        auto connection = std::make_shared<KYTPedometerConnection>();
        // The two numbers return in the console line "Log Distress from: 4242 on 57".
        connection->setDeviceNumber(4242);
        connection->setFrequency(57);
        return connection;
    }
};

} // namespace

class TestPedometerSetup : public QObject {
    Q_OBJECT
private slots:
    void setupTabIsTheRealScreen();
    void resetTakesTheTeacherToTheOffer();
    void offerWithoutAnImageEndsTheDistress();
    void refusedTabSwitchLeavesNoDistress();
    void cancelDoesNothing();
    void noWarningOnTheSetupTab();
};

void TestPedometerSetup::setupTabIsTheRealScreen()
{
    Program program(false);
    program.select(AppDelegate::PedometerSetupTab);
    QCOMPARE(program.delegate().currentTabSelected(), int(AppDelegate::PedometerSetupTab));
    ManagePedometerView& view = program.setup.managePedometerView();
    QVERIFY(view.isShown());
    QCOMPARE(view.checkboxTitle(), QStringLiteral("Write New Number"));
    // No simulated reader is plugged in here, and the box must say so.
    QCOMPARE(view.pedometerBoxText(), QStringLiteral("Not Ready"));
    program.select(AppDelegate::ReportsTab);
    QVERIFY(!view.isShown());
}

void TestPedometerSetup::resetTakesTheTeacherToTheOffer()
{
    Program program(true);
    program.select(AppDelegate::UploadTab);
    // Clears the calls made by the first tab selection, so the hub calls checked later belong to
    // the warning.
    program.recorded.calls.clear();
    program.env.alerts.answer(AlertSecondButton);
    const auto connection = Program::distressed();
    program.delegate().showDistressPedometerWarning(connection);

    QVERIFY(program.env.hasConsoleLine(QStringLiteral("Log Distress from: 4242 on 57")));
    QCOMPARE(program.env.alerts.shown.size(), 1);
    const Alert alert = program.env.alerts.shown.first().alert;
    QCOMPARE(alert.messageText, Strings::localized(QStringLiteral("Pedometer Radio Error")));
    QCOMPARE(alert.informativeText,
             QStringLiteral("The last device that was activated has encountered an error. Please Tap Reset to "
                            "restore radio communication for device."));
    // The order matters to the other tests: the first button cancels and the second resets.
    QCOMPARE(alert.buttons, (QStringList{Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")),
                                         Strings::localized(QStringLiteral("Reset"))}));
    QCOMPARE(alert.style, AlertStyle::Informational);

    QCOMPARE(program.delegate().currentTabSelected(), int(AppDelegate::PedometerSetupTab));
    QVERIFY(program.sheet && program.sheet->visible);
    QVERIFY(program.sheet->distressMode);
    QCOMPARE(program.sheet->distressConnection, KYTSensorConnectionPtr(connection));
    // With an image at hand the last hub call must be the normal radio mode. Entering the set-up
    // tab alone ends in ResetRadioUpdate, as the test without an image shows.
    QCOMPARE(program.recorded.only("hub.").last(), QStringLiteral("hub.ResetRadioNormal"));
    QVERIFY(program.setup.distressMode());

    // The offer closes: distress mode ends, and showing the tab again makes no offer.
    program.sheet->visible = false;
    program.sheet->onClose(nullptr, false, false);
    QVERIFY(!program.setup.distressMode());
    program.select(AppDelegate::ReportsTab);
    program.select(AppDelegate::PedometerSetupTab);
    // Still one showing after leaving and returning, so the finished distress is not offered
    // again.
    QCOMPARE(program.sheet->shown, 1);
}

void TestPedometerSetup::offerWithoutAnImageEndsTheDistress()
{
    Program program(false);
    program.select(AppDelegate::UploadTab);
    program.recorded.calls.clear();
    program.env.alerts.answer(AlertSecondButton);
    program.delegate().showDistressPedometerWarning(Program::distressed());
    QCOMPARE(program.delegate().currentTabSelected(), int(AppDelegate::PedometerSetupTab));
    // The tab did change, but with no image the distress has already ended when the call returns.
    QVERIFY(!program.setup.distressMode());
    QCOMPARE(program.env.alerts.shown.last().alert.messageText,
             Strings::localized(QStringLiteral("VELKO_UPDATE_NOT_AVAILABLE")));
    // The radios stay in the set-up tab's mode.
    QCOMPARE(program.recorded.only("hub.").last(), QStringLiteral("hub.ResetRadioUpdate"));
}

void TestPedometerSetup::refusedTabSwitchLeavesNoDistress()
{
    Program program(true);
    program.select(AppDelegate::UploadTab);
    // The upload part now refuses to be left. Reset is still the answer given, so it is the
    // refusal that keeps the tab.
    program.recorded.leaveUploadTab = false;
    program.recorded.calls.clear();
    program.env.alerts.answer(AlertSecondButton);
    program.delegate().showDistressPedometerWarning(Program::distressed());
    QCOMPARE(program.delegate().currentTabSelected(), int(AppDelegate::UploadTab));
    QVERIFY(program.recorded.calls.contains(QStringLiteral("upload.warning")));
    QVERIFY(!program.setup.distressMode());
    // No hub call at all: the radios must not be switched for a tab that was never reached.
    QVERIFY(program.recorded.only("hub.").isEmpty());
    // Either no sheet was made or it was made and not shown; both count as no offer.
    QVERIFY(!program.sheet || program.sheet->shown == 0);
}

void TestPedometerSetup::cancelDoesNothing()
{
    Program program(true);
    program.select(AppDelegate::UploadTab);
    program.env.alerts.answer(AlertFirstButton);
    program.delegate().showDistressPedometerWarning(Program::distressed());
    QCOMPARE(program.delegate().currentTabSelected(), int(AppDelegate::UploadTab));
    QVERIFY(!program.setup.distressMode());
}

void TestPedometerSetup::noWarningOnTheSetupTab()
{
    Program program(true);
    program.select(AppDelegate::PedometerSetupTab);
    program.env.alerts.shown.clear();
    program.delegate().showDistressPedometerWarning(Program::distressed());
    // A null connection must be just as quiet on this tab.
    program.delegate().showDistressPedometerWarning(nullptr);
    QVERIFY(program.env.alerts.shown.isEmpty());
    QVERIFY(!program.setup.distressMode());
}

QTEST_MAIN(TestPedometerSetup)
#include "tst_pedometersetup.moc"
