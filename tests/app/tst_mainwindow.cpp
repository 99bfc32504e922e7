/*
 * Puts mouse, key, wheel and menu input into the main window and checks what the user would then
 * see: the current tab, the page below it, the menu items, the logo and the divider. One test
 * takes the tab bar by itself, with a scripted guard that records each question and can refuse it.
 * Most others start a whole shell on a fake database backend, where state held by the application
 * delegate decides whether the set-up tab may open. The divider test gets by with a bare window.
 */
#include "ApplicationShell.h"
#include "FakeDatabaseBackend.h"
#include "GuardedTabBar.h"
#include "MainSplitViewDelegate.h"
#include "RecordingParts.h"
#include "StandardDefaults.h"
#include "TabGuard.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>

namespace {

// Refuses the tabs it is told to and counts every question.
struct ScriptedGuard final : TabGuard {
    // Empty by default, so a guard that has been told nothing allows each tab.
    QList<int> refused;
    QList<int> asked;
    QList<int> selected;
    bool shouldSelectTab(int index, const QString&) override
    {
        // Logged before the answer is worked out, so a refused tab is counted too: with 1 in
        // `refused`, asking for 1 gives false and still leaves 1 in `asked`.
        asked << index;
        return !refused.contains(index);
    }
    void didSelectTab(int index) override { selected << index; }
};

// The parent owns the bar. The first tab added becomes the current one, so a test starts on "Zero"
// and has tabs to its right to move to.
GuardedTabBar* makeBar(QWidget* parent)
{
    auto* bar = new GuardedTabBar(parent);
    for (const char* title : {"Zero", "One", "Two", "Three"})
        bar->addTab(QString::fromLatin1(title));
    return bar;
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot with the same name plus `_data`
// supplies its rows.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void everyWayOfSwitchingAsksTheGuard_data();
    void everyWayOfSwitchingAsksTheGuard();
    void launchedWindowShowsTitleTreeTabsAndLogo();
    void setUpTabOpensOnceReady();
    void tabShortcutsGoThroughTheGuard();
    void printItemFollowsTheReportsTab();
    void fileMenuReachesTheDatabase();
    void dividerStaysWithinItsLimits();
};

void TestMainWindow::everyWayOfSwitchingAsksTheGuard_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("refuse");
    // Four ways, each allowed and refused, make eight rows.
    for (const char* way : {"mouse", "keyboard", "wheel", "code"}) {
        QTest::addRow("%s, allowed", way) << QString::fromLatin1(way) << false;
        QTest::addRow("%s, refused", way) << QString::fromLatin1(way) << true;
    }
}

void TestMainWindow::everyWayOfSwitchingAsksTheGuard()
{
    QFETCH(QString, way);
    QFETCH(bool, refuse);
    QWidget host;
    GuardedTabBar* bar = makeBar(&host);
    host.resize(600, 60);
    host.show();
    // The mouse and wheel positions come from the bar's tab rectangles, so the window has to be up
    // and laid out before they are read.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    ScriptedGuard guard;
    bar->setGuard(&guard);
    // Attached after the four tabs were added, so the first tab becoming current is not counted as
    // a selection.
    QSignalSpy selected(bar, &GuardedTabBar::tabSelected);
    if (refuse)
        guard.refused << 1;

    if (way == "mouse") {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    } else if (way == "keyboard") {
        bar->setFocus();
        // From tab 0 the right arrow leads to tab 1, the same target as the click.
        QTest::keyClick(bar, Qt::Key_Right);
    } else if (way == "wheel") {
        // The wheel moves the bar on its own; the guard still decides.
        QWheelEvent wheel(QPointF(bar->tabRect(0).center()), bar->mapToGlobal(QPointF(bar->tabRect(0).center())),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // An angle of -120 is one notch downwards, which means the next tab. The event is
        // delivered before the call returns, so it can live on the stack.
        QCoreApplication::sendEvent(bar, &wheel);
    } else {
        // The call itself reports whether the switch went through, so it returns false in the
        // refused row.
        QCOMPARE(bar->requestIndex(1), !refuse);
    }

    if (way == "wheel" && guard.asked.isEmpty())
        QSKIP("this style does not switch tabs with the wheel");
    // One attempt puts one question, for tab 1. After a refusal the shown index and the committed
    // index must both be 0 and no signal may have gone out, even where the bar had moved by itself
    // first.
    QCOMPARE(guard.asked, QList<int>{1});
    QCOMPARE(bar->currentIndex(), refuse ? 0 : 1);
    QCOMPARE(bar->committedIndex(), refuse ? 0 : 1);
    QCOMPARE(selected.size(), refuse ? 0 : 1);
}

void TestMainWindow::launchedWindowShowsTitleTreeTabsAndLogo()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    // Declared last and so destroyed first, while the backend and the environment it runs on still
    // exist.
    ApplicationShell shell;
    shell.launch({});
    MainWindow& window = shell.window();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Varnix™ v1.0"));
    QVERIFY(window.treePane()->isVisible());
    QCOMPARE(window.tabCount(), 4);
    QCOMPARE(window.tabLabel(0), QStringLiteral("Class Setup"));
    QCOMPARE(window.tabLabel(1), QStringLiteral("Upload Pedometer Data"));
    // The title of the set-up tab straight after launch, before the delegate has been told that
    // set-up is ready.
    QCOMPARE(window.tabLabel(2), QStringLiteral("Detecting Hardware..."));
    QCOMPARE(window.tabLabel(3), QStringLiteral("Reports"));
    QCOMPARE(window.currentTab(), 0);
    QCOMPARE(window.databaseMenuItem()->text(), QStringLiteral("Current Database: Varnix.db"));
    QVERIFY(!window.betaLabel()->isVisible());

    QLabel* logo = window.logoImageView();
    QVERIFY(logo && logo->isVisible());
    const QPixmap shown = logo->pixmap();
    QVERIFY(!shown.isNull());
    // The program's own logo, in its proportions, about 48 pixels high.
    const QImage program(StandardDefaults::logoResource());
    // Takes the pixmap's scale factor out: 96 pixels at a ratio of 2 count as 48, so the check
    // also holds on a scaled screen.
    const QSizeF size = shown.deviceIndependentSize();
    QCOMPARE(qRound(size.height()), 48);
    // The width follows from the height: a 200 by 100 logo would have to be 96 wide.
    QCOMPARE(qRound(size.width()), qRound(48.0 * program.width() / program.height()));
    // At the window's top, beside the tabs, on a clear background.
    const QRect placed(logo->mapTo(&window, QPoint(0, 0)), logo->size());
    // Both rectangles are mapped to the window's coordinates, as positions inside different
    // parents cannot be compared.
    const QRect tabs(window.tabBar()->mapTo(&window, QPoint(0, 0)), window.tabBar()->size());
    QVERIFY(placed.top() <= tabs.top());
    // `tabRect` counts from the bar's own left edge, so the bar's position is added to get the
    // right end of the last tab.
    QVERIFY(placed.left() >= tabs.left() + window.tabBar()->tabRect(window.tabCount() - 1).right());
    // `bottom()` is the last row inside the rectangle, so a logo 48 high at row 0 ends at 47. It
    // may reach the first row of the pages but go no further.
    QVERIFY(placed.bottom() < window.pages()->mapTo(&window, QPoint(0, 0)).y() + 1);
    QVERIFY(logo->autoFillBackground());
    QCOMPARE(logo->palette().color(QPalette::Window).alpha(), 0);
}

void TestMainWindow::setUpTabOpensOnceReady()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    ApplicationShell shell;
    shell.launch({});
    MainWindow& window = shell.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GuardedTabBar* bar = window.tabBar();

    // Set-up is not ready yet, so the click must move neither the tab nor the page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(window.currentTab(), 0);
    QCOMPARE(window.pages()->currentIndex(), 0);

    // The flag is the one thing that changes between the two clicks, so it alone explains the
    // different result.
    shell.appDelegate().setSetupReady(true);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(window.currentTab(), 2);
    QCOMPARE(window.pages()->currentIndex(), 2);
    // The switch has to reach the delegate as well as the window.
    QCOMPARE(shell.appDelegate().currentTabSelected(), 2);
    QCOMPARE(int(shell.appDelegate().settingsMode()), 1);
}

void TestMainWindow::tabShortcutsGoThroughTheGuard()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    ApplicationShell shell;
    shell.launch({});
    MainWindow& window = shell.window();
    window.activateWindow();
    // Window shortcuts fire in the active window, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window.currentTab(), 1);
    // The set-up tab is not ready: the next switch is refused.
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    // A refused step stays on tab 1 and does not jump over the set-up tab to Reports.
    QCOMPARE(window.currentTab(), 1);
    QCOMPARE(window.pages()->currentIndex(), 1);
    // Qt reports Shift+Tab as its own key, Backtab, so that is what has to be sent.
    QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.currentTab(), 0);
    QCOMPARE(shell.appDelegate().currentTabSelected(), 0);
}

void TestMainWindow::printItemFollowsTheReportsTab()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    RecordingParts parts;
    ApplicationShell shell(parts.parts());
    shell.launch({});
    MainWindow& window = shell.window();
    QVERIFY(!window.printMenuItem()->isEnabled());
    QVERIFY(window.selectTab(3));
    QVERIFY(window.printMenuItem()->isEnabled());
    window.printMenuItem()->trigger();
    // The recorded call proves that the command got through to the reports part, beyond the item
    // being enabled.
    QVERIFY(parts.calls.contains("reports.printAction"));
    QVERIFY(window.selectTab(0));
    QVERIFY(!window.printMenuItem()->isEnabled());
}

void TestMainWindow::fileMenuReachesTheDatabase()
{
    TestEnvironment env;
    FakeDatabaseBackend backend;
    ApplicationShell shell;
    shell.launch({});
    MainWindow& window = shell.window();

    const QString other = env.root() + QStringLiteral("/Other.db");
    QVERIFY(FakeDatabaseBackend::writeFile(other, "current"));
    // The answer has to be waiting before the item is triggered, because the panel is asked for
    // while the trigger runs.
    env.alerts.answerPanel(other);
    window.openDatabaseItem()->trigger();
    QCOMPARE(env.alerts.openPanels.size(), 1);
    QCOMPARE(window.databaseMenuItem()->text(), QStringLiteral("Current Database: Other.db"));

    // Given without a suffix: the program has to turn "Made" into "Made.db", both on disk and in
    // the menu.
    const QString made = env.root() + QStringLiteral("/Made");
    env.alerts.answerPanel(made);
    window.newDatabaseItem()->trigger();
    QCOMPARE(env.alerts.savePanels.size(), 1);
    QCOMPARE(env.alerts.savePanels.first().requiredSuffix, QStringLiteral("db"));
    QVERIFY(QFileInfo::exists(made + QStringLiteral(".db")));
    QCOMPARE(window.databaseMenuItem()->text(), QStringLiteral("Current Database: Made.db"));
}

void TestMainWindow::dividerStaysWithinItsLimits()
{
    // The limits without any window: 10 is raised to 218 and 900 is lowered to 500.
    QCOMPARE(MainSplitViewDelegate::constrainMinCoordinate(10.0, 0), 218.0);
    QCOMPARE(MainSplitViewDelegate::constrainMaxCoordinate(900.0, 1), 500.0);

    TestEnvironment env;
    MainWindow window;
    window.resize(1200, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSplitter* splitter = window.splitter();
    // The same limits in a real splitter: asking for 50 gives 218, and asking for 900 below gives
    // 500.
    splitter->setSizes({50, 1150});
    QCOMPARE(splitter->widget(0)->width(), 218);
    splitter->setSizes({900, 300});
    QCOMPARE(splitter->widget(0)->width(), 500);

}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
