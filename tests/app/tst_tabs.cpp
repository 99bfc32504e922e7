/*
 * Checks how AppDelegate guards a tab switch, what it sets up once a tab is selected, and how it
 * shows and remembers the start-up notice. RecordingParts takes the place of tree, upload, hub and
 * reports: it logs calls by name and supplies the answer of the upload warning. Tabs go by index:
 * 0 class setup, 1 upload, 2 pedometer setup, 3 reports. The guard and the set-up are separate
 * calls, so a test makes the starting selection first and clears the logs before the call it
 * examines.
 */
#include "AppDelegate.h"
#include "FakeDatabaseBackend.h"
#include "RecordingParts.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

// The tab rules of the main window, and the start-up notice.
class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void guardDecidesTheSwitch_data();
    void guardDecidesTheSwitch();
    void selectedTabSetsTheProgramUp_data();
    void selectedTabSetsTheProgramUp();
    void noticeAnswerIsStored_data();
    void noticeAnswerIsStored();
    void noticeDismissedForGoodIsNotShownAgain();
    void noticeIsMadeOnce();
};

void TestTabs::guardDecidesTheSwitch_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("setupReady");
    QTest::addColumn<bool>("warningLetsGo");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("warningAsked");

    // Readiness counts just for tab 2, so this switch is allowed although setupReady is false.
    QTest::newRow("class setup to reports") << 0 << 3 << false << true << true << false;
    QTest::newRow("class setup to upload") << 0 << 1 << false << true << true << false;
    QTest::newRow("class setup to set-up, not ready") << 0 << 2 << false << true << false << false;
    QTest::newRow("class setup to set-up, ready") << 0 << 2 << true << true << true << false;
    QTest::newRow("reports to set-up, not ready") << 3 << 2 << false << true << false << false;
    // Readiness is decided before the warning: the switch is refused without a question, even
    // though it leaves the upload tab.
    QTest::newRow("upload to set-up, not ready") << 1 << 2 << false << true << false << false;
    // Leaving tab 1 for tab 2 needs both conditions: hardware ready, and a warning that lets go.
    QTest::newRow("upload to set-up, ready, warning lets go") << 1 << 2 << true << true << true << true;
    QTest::newRow("upload to set-up, ready, warning holds") << 1 << 2 << true << false << false << true;
    QTest::newRow("upload to reports, warning lets go") << 1 << 3 << false << true << true << true;
    QTest::newRow("upload to reports, warning holds") << 1 << 3 << false << false << false << true;
    QTest::newRow("upload to class setup, warning holds") << 1 << 0 << true << false << false << true;
    // The warning would hold here, but it is not asked, because the tab being left is 3 and not 1.
    QTest::newRow("reports back to upload needs no question") << 3 << 1 << false << false << true << false;
}

void TestTabs::guardDecidesTheSwitch()
{
    QFETCH(int, current);
    QFETCH(int, target);
    QFETCH(bool, setupReady);
    QFETCH(bool, warningLetsGo);
    QFETCH(bool, allowed);
    QFETCH(bool, warningAsked);

    TestEnvironment env;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    // The starting tab is selected while set-up is ready; the row's own value is set afterwards
    // and so affects the guard alone.
    delegate.setSetupReady(true);
    delegate.didSelectTab(current);
    delegate.setSetupReady(setupReady);
    parts.leaveUploadTab = warningLetsGo;
    // Selecting the starting tab has logged calls and console lines of its own. Without clearing,
    // they would be mistaken for the guard's, and first() below would read the wrong line.
    parts.calls.clear();
    env.consoleLines.clear();

    // The set-up tab is asked for under its detecting label; for the other tabs a plain label will
    // do.
    const QString label = target == 2 ? AppDelegate::setupTabDetectingLabel() : QStringLiteral("Tab");
    QCOMPARE(delegate.shouldSelectTab(target, label), allowed);
    QCOMPARE(parts.calls.contains("upload.warning"), warningAsked);
    QCOMPARE(env.consoleLines.first(), "Tabview = " + label);
    // The guard just answers. The current tab stays as it was, even when the switch is allowed.
    QCOMPARE(delegate.currentTabSelected(), current);
}

void TestTabs::selectedTabSetsTheProgramUp_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("colored");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("dragAndDrop");
    QTest::addColumn<int>("settingsMode");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("view");

    // The calls are compared as a list, so their order counts as well as their presence.
    QTest::newRow("class setup")
        << 0 << false << false << false << true << 0
        << QStringList{"upload.clearWorkouts", "tree.closeAllButOneClass", "tree.updateSort",
                       "hub.ResetRadioNormal"}
        << ": Class Setup - AddStudentsTab - ";
    // The one tab that colours the students, and the one whose calls leave out tree.updateSort.
    QTest::newRow("upload")
        << 1 << false << true << false << true << 0
        << QStringList{"upload.clearWorkouts", "tree.closeAllButOneClass", "hub.ResetRadioNormal"}
        << ": Upload Pedometer Data - UploadDataTab - ";
    // The one tab with settings mode 1, paired with the hub's update radio mode instead of the
    // normal one.
    QTest::newRow("pedometer setup")
        << 2 << false << false << false << true << 1
        << QStringList{"upload.clearWorkouts", "tree.closeAllButOneClass", "tree.updateSort",
                       "hub.ResetRadioUpdate"}
        << ": Pedometer Setup - ManagePedometersTab - ";
    // Multiple selection is on here, and the tree is not reduced to one class; the reports are
    // updated in that place instead.
    QTest::newRow("reports")
        << 3 << true << false << true << false << 0
        << QStringList{"upload.clearWorkouts", "reports.updateReports", "tree.updateSort",
                       "hub.ResetRadioNormal"}
        << ": Reports - ReportsTab - ";
}

void TestTabs::selectedTabSetsTheProgramUp()
{
    QFETCH(int, index);
    QFETCH(bool, print);
    QFETCH(bool, colored);
    QFETCH(bool, multiple);
    QFETCH(bool, dragAndDrop);
    QFETCH(int, settingsMode);
    QFETCH(QStringList, calls);
    QFETCH(QString, view);

    TestEnvironment env;
    RecordingParts parts;
    AppDelegate delegate(parts.parts());
    // Start from the opposite modes, so every row shows a change.
    delegate.didSelectTab(index == 3 ? 1 : 3);
    parts.calls.clear();
    env.consoleLines.clear();
    // Rows 0 and 2 start from reports, uncoloured, and stay so: no signal. Row 1 goes from
    // uncoloured to coloured and row 3 from coloured to uncoloured: one signal each.
    const bool coloredBefore = delegate.shouldColorStudents();
    QSignalSpy colorChanges(&delegate, &AppDelegate::shouldColorStudentsChanged);

    delegate.didSelectTab(index);
    // Observers hear of the colouring only when it changes.
    QCOMPARE(colorChanges.size(), coloredBefore != colored ? 1 : 0);
    if (!colorChanges.isEmpty())
        QCOMPARE(colorChanges.first().first().toBool(), colored);
    QCOMPARE(delegate.currentTabSelected(), index);
    QCOMPARE(delegate.tabIndex(), index);
    QCOMPARE(delegate.printMenuEnabled(), print);
    QCOMPARE(delegate.shouldColorStudents(), colored);
    // The tree gets its own copy of the colouring state, which has to agree with the delegate's.
    QCOMPARE(parts.tree.colored, colored);
    QCOMPARE(parts.tree.multiple, multiple);
    QCOMPARE(parts.tree.dragAndDrop, dragAndDrop);
    QCOMPARE(int(delegate.settingsMode()), settingsMode);
    QCOMPARE(parts.calls, calls);
    QVERIFY2(env.hasConsoleLine("[AppDelegate::didSelectTab]" + view), qPrintable(view));
}

void TestTabs::noticeAnswerIsStored_data()
{
    QTest::addColumn<int>("answer");
    // A QVariant can tell three results apart: true, false, and an invalid value for a setting
    // that was never stored.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("logLine");
    // The logged number is the reverse of the stored value: storing false logs 1, storing true
    // logs 0.
    QTest::newRow("ok: again next time") << 1000 << QVariant(false) << "self.noticeAlert 1";
    QTest::newRow("dismiss: never again") << 1001 << QVariant(true) << "self.noticeAlert 0";
    // An answer that belongs to neither button stores nothing and logs nothing, so the question
    // stays open.
    QTest::newRow("closed otherwise") << 1002 << QVariant() << QString();
}

void TestTabs::noticeAnswerIsStored()
{
    QFETCH(int, answer);
    QFETCH(QVariant, stored);
    QFETCH(QString, logLine);
    TestEnvironment env;
    AppDelegate delegate;
    delegate.ShowInfoAlert();

    QCOMPARE(env.alerts.shown.size(), 1);
    const auto shown = env.alerts.shown.first();
    QVERIFY(shown.asSheet);
    QCOMPARE(shown.alert.style, AlertStyle::Informational);
    QCOMPARE(shown.alert.messageText, Strings::localized("STARTALERT"));
    QCOMPARE(shown.alert.informativeText, Strings::localized("STARTALERTMESSAGE"));
    QCOMPARE(shown.alert.buttons, (QStringList{Strings::localized("STARTALERTOK"),
                                               Strings::localized("STARTALERTDISMISS")}));
    // The notice is a sheet, so ShowInfoAlert returned before it was answered; the answer is
    // handled in this call.
    env.alerts.answerSheet(answer);
    QCOMPARE(env.defaults.value("startupInfo"), stored);
    QCOMPARE(env.systemLogLines, logLine.isEmpty() ? QStringList() : QStringList{logLine});
}

void TestTabs::noticeDismissedForGoodIsNotShownAgain()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    {
        // The first delegate is gone before the second starts, so the dismissal can reach the
        // second one just through the stored settings.
        AppDelegate first;
        first.applicationWillFinishLaunching();
        first.applicationDidFinishLaunching();
        QVERIFY(env.alerts.hasOpenSheet());
        env.alerts.answerSheet(1001);
    }
    // Removes the first run's notice, which the loop below would otherwise find.
    env.alerts.shown.clear();
    AppDelegate second;
    second.applicationWillFinishLaunching();
    second.applicationDidFinishLaunching();
    QVERIFY(!env.alerts.hasOpenSheet());
    // Other alerts may appear at the second start; none of them may be the notice.
    for (const auto& shown : env.alerts.shown)
        QVERIFY(shown.alert.messageText != Strings::localized("STARTALERT"));
}

void TestTabs::noticeIsMadeOnce()
{
    TestEnvironment env;
    AppDelegate delegate;
    delegate.ShowInfoAlert();
    // The first sheet is still unanswered at this point, and the second call must not add another.
    delegate.ShowInfoAlert();
    QCOMPARE(env.alerts.shown.size(), 1);
}

QTEST_MAIN(TestTabs)
#include "tst_tabs.moc"
