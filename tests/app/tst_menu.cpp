/*
 * Runs menu commands, the preferences and the about box, and compares what comes out of them:
 * alerts, opened addresses and files, stored defaults and calls to the reports. MenuScene builds a
 * shell around two recording links, launches it when asked and closes the database at the end. A
 * test using it triggers an action or calls the menu controller, then reads the recordings. The
 * selected class and the clearing flag belong to the whole process, so they are put back for the
 * tests that follow. Smaller tests check single controllers or plain text functions without a
 * shell.
 */
#include "AboutWindowController.h"
#include "AppManager.h"
#include "ApplicationShell.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseBackend.h"
#include "DatabaseCreator.h"
#include "DesktopServices.h"
#include "Diagnostics.h"
#include "GeneralPrefsViewController.h"
#include "IdleSleepInhibitor.h"
#include "PreferencesController.h"
#include "StandardDefaults.h"
#include "Strings.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QTest>

namespace {

// Takes the place of the reports and writes each print or date call down as text with its
// argument, so one list comparison covers the calls, their values and their order.
struct Reports final : ReportsLink {
    int page = 0;
    QStringList calls;
    QList<bool> hidden;
    int getSelectedReportsPage() const override { return page; }
    // The page goes into the entry: printing on page 6 records "print 6".
    void printAction() override { calls << QStringLiteral("print %1").arg(page); }
    void startDateChanged(const QDateTime& date) override
    {
        // The ISO form of a local time has no zone and no milliseconds, which gives entries such
        // as "start 2015-02-01T00:00:00".
        calls << QStringLiteral("start %1").arg(date.toString(Qt::ISODate));
    }
    void endDateChanged(const QDateTime& date) override
    {
        calls << QStringLiteral("end %1").arg(date.toString(Qt::ISODate));
    }
    void hideAdvancedWorkoutReportCheckboxes(bool hide) override { hidden << hide; }
};

// Answers the date question at once without opening a window, so no test has to wait for a modal
// dialog.
struct Dates final : DateRangeLink {
    // Empty stands for a cancelled dialog, which is also the state a test begins with.
    std::optional<QDateTime> answer;
    int shown = 0;
    std::optional<QDateTime> showModal(QWidget*) override
    {
        ++shown;
        return answer;
    }
    // Fixed days keep the expected texts independent of the day the tests run.
    QDateTime restoreDateRangeFromPreferences() override { return QDateTime(QDate(2015, 3, 2), QTime(0, 0)); }
    QDateTime endOfToday() override { return QDateTime(QDate(2015, 3, 9), QTime(23, 59, 59)); }
};

// A shell on the real data layer with recording reports and dates.
struct MenuScene {
    // Declared first, so it is set up before the shell is built and goes away after it.
    TestEnvironment env;
    Reports reports;
    Dates dates;
    std::unique_ptr<ApplicationShell> shell;

    // Just the reports and the date range are supplied; the other parts stay at their defaults.
    // Launching is left to the test, so that it can store settings first or do without a database.
    MenuScene()
    {
        ShellParts parts;
        parts.reports = &reports;
        parts.dateRange = &dates;
        shell = std::make_unique<ApplicationShell>(parts);
    }
    ~MenuScene()
    {
        // The shell goes before the database is closed, so nothing of it is left working on a
        // closed one.
        shell.reset();
        DBContext::shared().closeDatabase();
        // The selection is shared by the whole process; left alone, a class from one row would
        // still be selected in the next.
        CurrentlySelected::shared().setPeClass(nullptr);
    }
    MenuController& menu() { return shell->menu(); }
    MainWindow& window() { return shell->window(); }
    // Launches on a fresh database in Documents.
    void launch()
    {
        shell->launch({});
        QVERIFY(DBContext::shared().dbQueue());
    }
};

} // namespace

// Slots ending in `_data` fill the rows of the slot they are named after, and `QFETCH` reads the
// columns by name, so both sides must agree on names and types.
class TestMenu : public QObject {
    Q_OBJECT
private slots:
    void enablingRules_data();
    void enablingRules();
    void clearDataItemFollowsTheClearingFlag();
    void printReachesTheReportsForPagesOneToSix_data();
    void printReachesTheReportsForPagesOneToSix();
    void dateRangeIsHandedToTheDelegate();
    void databasePathAndRevealUseTheOpenFile();
    void withoutADatabaseThePathCommandsSayNoneIsLoaded();
    void webPagesFollowTheAddressSetting_data();
    void webPagesFollowTheAddressSetting();
    void desktopThatTakesNothingIsToldWithThePath_data();
    void desktopThatTakesNothingIsToldWithThePath();
    void preferencesForceTheClearingDefault();
    void advancedReportingBoxTellsTheReports();
    void paneSwitchKeepsTheTopEdge();
    void aboutBoxLines_data();
    void aboutBoxLines();
    void osReleaseNameIsRead_data();
    void osReleaseNameIsRead();
    void aboutBoxIsMadeAtStartUpAndReused();
    void idleDisplayHoldIsTheMenusOwn();
};

void TestMenu::enablingRules_data()
{
    QTest::addColumn<bool>("classSelected");
    QTest::addColumn<bool>("databaseOpen");
    QTest::addColumn<bool>("importEnabled");
    QTest::addColumn<bool>("exportEnabled");
    // The four rows cover both conditions in full: importing students needs a class and an open
    // database, exporting needs just the database.
    QTest::newRow("class and database") << true << true << true << true;
    QTest::newRow("database, no class") << false << true << false << true;
    QTest::newRow("class, no database") << true << false << false << false;
    QTest::newRow("neither") << false << false << false << false;
}

void TestMenu::enablingRules()
{
    QFETCH(bool, classSelected);
    QFETCH(bool, databaseOpen);
    QFETCH(bool, importEnabled);
    QFETCH(bool, exportEnabled);

    MenuScene scene;
    // The actions exist as soon as the shell is built, so they can be taken before the launch.
    QAction& import = *scene.window().importStudentMenuItem();
    QAction& exportItem = *scene.window().exportDatabaseItem();
    scene.launch();
    // A class hangs under a grade and a grade under an instructor, so they are made in that order,
    // and before the database is closed below.
    if (classSelected) {
        DataModel* model = scene.shell->appDelegate().dataModel();
        auto instructor = model->newInstructorWithName(QStringLiteral("Ms. Kay"), QStringLiteral("7"));
        auto grade = model->newGradeForInstructor(instructor, QStringLiteral("5"));
        CurrentlySelected::shared().setPeClass(model->newClassInGrade(grade, QStringLiteral("Gym"), QString()));
    }
    if (!databaseOpen)
        DatabaseBackend::shared().closeDatabase();
    // Brings the items up to date after the class and the database were changed behind the menu's
    // back.
    scene.menu().updateMenuItems();
    // The returned value and the state of the action are compared separately, since both have to
    // follow the rule.
    QCOMPARE(scene.menu().validateMenuItem(&import), importEnabled);
    QCOMPARE(import.isEnabled(), importEnabled);
    QCOMPARE(scene.menu().validateMenuItem(&exportItem), exportEnabled);
    QCOMPARE(exportItem.isEnabled(), exportEnabled);
    // Items without a rule are always enabled.
    QVERIFY(scene.menu().validateMenuItem(scene.window().showDatabasePathItem()));
}

void TestMenu::clearDataItemFollowsTheClearingFlag()
{
    MenuScene scene;
    scene.launch();
    QAction* clear = scene.window().clearDataItem();
    // Shown by hand first, so that finding it hidden afterwards proves the validation did it.
    clear->setVisible(true);
    // Validating another item is enough: the clear item's visibility is refreshed along the way.
    scene.menu().validateMenuItem(scene.window().aboutItem());
    QVERIFY(!clear->isVisible());
    AppManager::shared().setAllowsClearingOfData(true);
    scene.menu().validateMenuItem(scene.window().aboutItem());
    QVERIFY(clear->isVisible());
    // Puts the process-wide flag back, and checks that `updateMenuItems` hides the item just as
    // validation does.
    AppManager::shared().setAllowsClearingOfData(false);
    scene.menu().updateMenuItems();
    QVERIFY(!clear->isVisible());
    // The hub reset does nothing, so it is never shown.
    QVERIFY(!scene.window().resetHubItem()->isVisible());
}

void TestMenu::printReachesTheReportsForPagesOneToSix_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("printed");
    // Pages 0 and 7 lie just outside the range and 1 and 6 are its ends, so a bound that is off by
    // one fails a row.
    QTest::newRow("no report page") << 0 << false;
    QTest::newRow("workouts") << 1 << true;
    QTest::newRow("physical activity") << 6 << true;
    QTest::newRow("unknown page") << 7 << false;
}

void TestMenu::printReachesTheReportsForPagesOneToSix()
{
    QFETCH(int, page);
    QFETCH(bool, printed);
    MenuScene scene;
    scene.reports.page = page;
    // Called without a launch, as the page number alone decides whether the reports are asked to
    // print.
    scene.menu().printAction();
    QCOMPARE(scene.reports.calls.contains(QStringLiteral("print %1").arg(page)), printed);
}

void TestMenu::dateRangeIsHandedToTheDelegate()
{
    MenuScene scene;
    scene.launch();
    // Drops whatever the launch itself told the reports, so the list holds just what the command
    // causes.
    scene.reports.calls.clear();

    // A cancelled dialog has been shown, yet no date may reach the reports.
    scene.dates.answer = std::nullopt;
    scene.window().selectDateRangeItem()->trigger();
    QCOMPARE(scene.dates.shown, 1);
    QVERIFY(scene.reports.calls.isEmpty());

    scene.dates.answer = QDateTime(QDate(2015, 2, 1), QTime(0, 0));
    scene.window().selectDateRangeItem()->trigger();
    QCOMPARE(scene.dates.shown, 2);
    // The start is the dialog's answer, but the end comes from `endOfToday`, here 9 March 2015.
    // The start has to be sent first.
    QCOMPARE(scene.reports.calls,
             QStringList({QStringLiteral("start 2015-02-01T00:00:00"), QStringLiteral("end 2015-03-09T23:59:59")}));
}

void TestMenu::databasePathAndRevealUseTheOpenFile()
{
    MenuScene scene;
    scene.launch();
    const QString path = scene.env.documents() + QStringLiteral("/Varnix.db");
    // Alerts from the launch would otherwise be counted as the command's own.
    scene.env.alerts.shown.clear();

    scene.window().showDatabasePathItem()->trigger();
    QCOMPARE(scene.env.alerts.shown.size(), 1);
    const Alert& alert = scene.env.alerts.shown.first().alert;
    QCOMPARE(alert.windowTitle, Strings::localized(QStringLiteral("FULL_DATABASE_PATH")));
    // The path stands in the informative text, which can be selected for copying, so the headline
    // stays empty.
    QCOMPARE(alert.messageText, QString());
    QCOMPARE(alert.informativeText, path);
    QVERIFY(alert.selectableText);
    QCOMPARE(alert.buttons, QStringList({Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))}));

    scene.window().showDatabaseInFileManagerItem()->trigger();
    QCOMPARE(scene.env.desktop.revealedFiles, QStringList({path}));
}

void TestMenu::withoutADatabaseThePathCommandsSayNoneIsLoaded()
{
    MenuScene scene;
    scene.launch();
    // Closed after the launch, so the commands meet a running program that has lost its database.
    DBContext::shared().closeDatabase();
    scene.env.alerts.shown.clear();
    // As a shortcut would: the handler looks at the state itself.
    scene.window().showDatabasePathItem()->trigger();
    scene.window().showDatabaseInFileManagerItem()->trigger();
    QCOMPARE(scene.env.alerts.shown.size(), 2);
    QVERIFY(scene.env.desktop.revealedFiles.isEmpty());
    // The alert that shows a path has a window title, so an empty one tells the two messages
    // apart.
    for (const auto& shown : scene.env.alerts.shown)
        QVERIFY(shown.alert.windowTitle.isEmpty());
}

void TestMenu::webPagesFollowTheAddressSetting_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fitnessPage");
    // A null text means that the setting is not stored at all, unlike the rows with an address
    // that gets refused.
    QTest::newRow("no address") << QString() << QString();
    QTest::newRow("plain http refused") << QStringLiteral("http://maker.example") << QString();
    QTest::newRow("not an address") << QStringLiteral("maker example") << QString();
    QTest::newRow("https") << QStringLiteral("https://maker.example")
                           << QStringLiteral("https://maker.example/fitness/");
    // The address already ends in a slash, so the page is joined on without a second one and the
    // folder "school" is kept.
    QTest::newRow("https with a folder") << QStringLiteral("https://maker.example/school/")
                                         << QStringLiteral("https://maker.example/school/fitness/");
}

void TestMenu::webPagesFollowTheAddressSetting()
{
    QFETCH(QString, address);
    QFETCH(QString, fitnessPage);
    MenuScene scene;
    if (!address.isNull())
        scene.env.defaults.setValue(QStringLiteral("makerWebSiteAddress"), address);
    // The scene is not launched: the visibility of the pages depends on the stored address and not
    // on a database.
    scene.menu().updateMenuItems();
    const QList<QAction*> items = scene.window().webPageItems();
    QCOMPARE(items.size(), 6);
    for (QAction* item : items)
        QCOMPARE(item->isVisible(), !fitnessPage.isEmpty());
    // Called directly because a hidden item does not stop other callers: without a usable address
    // the handler itself must open nothing.
    scene.menu().openFitnessEquipmentWebpage();
    if (fitnessPage.isEmpty()) {
        QVERIFY(scene.env.desktop.openedUrls.isEmpty());
        return;
    }
    QCOMPARE(scene.env.desktop.openedUrls, QList<QUrl>({QUrl(fitnessPage)}));
    for (QAction* item : items)
        item->trigger();
    // One page from the direct call above plus one for each of the six items.
    QCOMPARE(scene.env.desktop.openedUrls.size(), 7);
    QStringList paths;
    // Starts at 1 to leave out the direct call. In the folder row the first 7 characters,
    // "/school", are cut off, so "/school/fitness/" becomes "/fitness/" and both https rows can be
    // compared with the same list.
    for (int i = 1; i < scene.env.desktop.openedUrls.size(); ++i)
        paths << scene.env.desktop.openedUrls[i].path().mid(address.endsWith(QLatin1Char('/')) ? 7 : 0);
    // Compares the order too, so the items must stand in the same order as the list of paths.
    QCOMPARE(paths, MenuController::makerWebPagePaths());
}

void TestMenu::desktopThatTakesNothingIsToldWithThePath_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<bool>("answersLater");
    // Two commands, two answers and two moments of answering give eight rows.
    for (const char* command : {"reveal", "web page"}) {
        QTest::addRow("%s, taken", command) << command << true << false;
        QTest::addRow("%s, refused at once", command) << command << false << false;
        QTest::addRow("%s, taken later", command) << command << true << true;
        QTest::addRow("%s, refused later", command) << command << false << true;
    }
}

// A request no handler takes (no file manager, no browser) ends in a message naming what to open
// by hand, also when the desktop says so only later.
void TestMenu::desktopThatTakesNothingIsToldWithThePath()
{
    QFETCH(QString, command);
    QFETCH(bool, accepts);
    QFETCH(bool, answersLater);
    MenuScene scene;
    // Needed by the web page rows, which would open nothing without an address; the reveal rows do
    // not depend on it.
    scene.env.defaults.setValue(QStringLiteral("makerWebSiteAddress"), QStringLiteral("https://maker.example"));
    scene.launch();
    scene.env.alerts.shown.clear();
    scene.env.desktop.accepts = accepts;
    scene.env.desktop.answersLater = answersLater;
    QString named;
    if (command == QLatin1String("reveal")) {
        scene.window().showDatabaseInFileManagerItem()->trigger();
        named = scene.env.documents() + QStringLiteral("/Varnix.db");
        // The request is recorded whether or not the desktop takes it, so this holds in the
        // refused rows as well.
        QCOMPARE(scene.env.desktop.revealedFiles, QStringList({named}));
    } else {
        scene.menu().openFitnessEquipmentWebpage();
        named = QStringLiteral("https://maker.example/fitness/");
        QCOMPARE(scene.env.desktop.openedUrls, QList<QUrl>({QUrl(named)}));
    }
    if (answersLater) {
        // Until the desktop has answered, nobody knows whether it failed, so no message may be up
        // yet.
        QVERIFY(scene.env.alerts.shown.isEmpty());
        scene.env.desktop.answerPending();
    }
    // Success stays silent, at once or later; what follows is for the refused rows.
    if (accepts) {
        QVERIFY(scene.env.alerts.shown.isEmpty());
        return;
    }
    QCOMPARE(scene.env.alerts.shown.size(), 1);
    const Alert& alert = scene.env.alerts.shown.first().alert;
    QCOMPARE(alert.style, AlertStyle::Informational);
    QVERIFY(!alert.messageText.isEmpty());
    // The text must name the very path or address that was asked for, or the user could not open
    // it by hand.
    QVERIFY2(alert.informativeText.contains(named), qPrintable(alert.informativeText));
    QVERIFY(alert.selectableText);
}

void TestMenu::preferencesForceTheClearingDefault()
{
    TestEnvironment env;
    // Stored as true beforehand, so reading false afterwards shows that the constructor overwrites
    // an existing choice and does not merely fill in a missing one.
    env.defaults.setValue(DefaultsKey::clearPedometerAfterReading, true);
    PreferencesController preferences({});
    QCOMPARE(env.defaults.value(DefaultsKey::clearPedometerAfterReading), QVariant(false));

    // Without a window the controller says so and maps nothing.
    PreferencesController windowless({}, PreferencesController::standardToolbarItems(), true);
    QVERIFY(env.hasConsoleLine(QStringLiteral("Varnix: A preferences controller cannot work without a window.")));
    QVERIFY(windowless.viewControllers().isEmpty());
}

void TestMenu::advancedReportingBoxTellsTheReports()
{
    TestEnvironment env;
    QList<bool> hidden;
    // The callback says whether to hide, the opposite of the box: ticking it stores true and
    // passes false.
    GeneralPrefsViewController pane([&hidden](bool hide) { hidden << hide; });
    QVERIFY(pane.turnOffClearButton());
    // The pane is never shown, so `isVisible` would be false for any button in it; `isHidden`
    // tells that this one was hidden on purpose.
    QVERIFY(pane.clearPedometerButton()->isHidden());
    QCheckBox* box = pane.advancedReportingButton();
    QVERIFY(!box->isChecked());
    box->click();
    QCOMPARE(env.defaults.value(DefaultsKey::advancedReporting), QVariant(true));
    box->click();
    QCOMPARE(env.defaults.value(DefaultsKey::advancedReporting), QVariant(false));
    // Ticking and then clearing the box gives false and then true, one call for each click.
    QCOMPARE(hidden, QList<bool>({false, true}));
    // A programmatic change is not the user's choice.
    box->setChecked(true);
    QCOMPARE(hidden.size(), 2);
}

void TestMenu::paneSwitchKeepsTheTopEdge()
{
    // The window changes by the difference between the panes: 400 - 300 + 120 = 220. The width was
    // 500 throughout and stays so.
    QCOMPARE(PreferencesController::resizedKeepingTop(QSize(500, 400), QSize(500, 300), QSize(500, 120)),
             QSize(500, 220));

    TestEnvironment env;
    QMap<QString, PreferencesController::PaneFactory> panes;
    // The factories give their widgets no name. The names checked below come from the controller,
    // which takes them from the keys of this map.
    panes.insert(QStringLiteral("GeneralPrefs"), [] {
        auto* pane = new QWidget;
        pane->setFixedSize(400, 300);
        return pane;
    });
    panes.insert(QStringLiteral("ReportsPrefs"), [] {
        auto* pane = new QWidget;
        pane->setFixedSize(400, 120);
        return pane;
    });
    PreferencesController preferences(panes);
    QCOMPARE(preferences.viewControllers().size(), 2);
    QCOMPARE(preferences.currentViewController()->objectName(), QStringLiteral("GeneralPrefs"));
    preferences.showPreferencesWindow();
    QMainWindow* window = preferences.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Read once the window is up, because its position and size are settled only then.
    const int top = window->geometry().top();
    const int tall = window->height();
    // The second toolbar item belongs to the reports pane, the lower of the two.
    preferences.showPreferencesFor(preferences.toolbarItems().at(1));
    QCOMPARE(preferences.currentViewController()->objectName(), QStringLiteral("ReportsPrefs"));
    QCOMPARE(window->geometry().top(), top);
    // The panes are 300 and 120 high, so the window loses 180, and it must lose them at its bottom
    // edge.
    QCOMPARE(window->height(), tall - 180);
}

void TestMenu::aboutBoxLines_data()
{
    QTest::addColumn<QStringList>("paired");
    QTest::addColumn<QString>("line");
    const QString label = Strings::localized(QStringLiteral("QUENZO_HUB_VERSION"));
    const QString none = Strings::localized(QStringLiteral("NOT_CONNECTED"));
    QTest::newRow("no hub") << QStringList() << label + QLatin1Char(' ') + none;
    QTest::newRow("one hub") << QStringList({QStringLiteral("5.4.34")}) << label + QStringLiteral(" 5.4.34");
    // A version is given for exactly one hub; with two the line reads the same as with none, as
    // neither version could stand for both.
    QTest::newRow("two hubs") << QStringList({QStringLiteral("5.4.34"), QStringLiteral("5.4.40")})
                              << label + QLatin1Char(' ') + none;
}

void TestMenu::aboutBoxLines()
{
    QFETCH(QStringList, paired);
    QFETCH(QString, line);
    // The line is made from a plain list of versions, so no hub and no window are needed.
    QCOMPARE(AboutWindowController::hubLine(paired), line);
    QCOMPARE(AboutWindowController::operatingSystemLine(QStringLiteral("Debian GNU/Linux"), QStringLiteral("12.0")),
             QStringLiteral("Debian GNU/Linux: 12.0"));
}

void TestMenu::osReleaseNameIsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // PRETTY_NAME comes first and also ends in NAME, so the key has to match as a whole, and the
    // quotes must come off the value.
    QTest::newRow("quoted") << QStringLiteral("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n")
                            << QStringLiteral("Debian GNU/Linux");
    QTest::newRow("bare") << QStringLiteral("NAME=Fedora\n") << QStringLiteral("Fedora");
    // Without a NAME line the result falls back to "Linux"; the ID is not used in its place.
    QTest::newRow("missing") << QStringLiteral("ID=debian\n") << QStringLiteral("Linux");
}

void TestMenu::osReleaseNameIsRead()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(AboutWindowController::osReleaseName(text), name);
}

void TestMenu::aboutBoxIsMadeAtStartUpAndReused()
{
    MenuScene scene;
    scene.launch();
    AboutWindowController& about = scene.shell->appDelegate().aboutWindowController();
    // The launch makes the controller, but its window is built when the box is first opened.
    QVERIFY(!about.isWindowLoaded());
    scene.window().aboutItem()->trigger();
    QVERIFY(about.isWindowLoaded());
    QDialog* first = about.window();
    QCOMPARE(about.longCopyrightText(), Strings::localized(QStringLiteral("ABOUT_COPYRIGHT")));
    // Compares just the end of the label, so the wording before the colon is free to change.
    QVERIFY(about.versionTopLabelText().endsWith(QStringLiteral(": ") + Diagnostics::systemVersion()));
    // No hub is paired here, so the box must show the same line as an empty list gives.
    QCOMPARE(about.hubVersionText(), AboutWindowController::hubLine({}));
    scene.menu().showAboutWindow();
    // Opening the box again by the other route must bring back the same dialog and not build a
    // second one.
    QCOMPARE(about.window(), first);
    QVERIFY(!AboutWindowController::creditsText().isEmpty());
    QVERIFY(AboutWindowController::creditsText().contains(QStringLiteral("libxlsxwriter")));
}

void TestMenu::idleDisplayHoldIsTheMenusOwn()
{
    RecordingIdleSleepInhibitor inhibitor;
    // Installed before the scene is built, so the menu finds the recording inhibitor and not the
    // system's.
    IdleSleepInhibitor::setShared(&inhibitor);
    {
        MenuScene scene;
        // A hold taken by someone other than the menu, there to show that the menu's release
        // leaves it alone.
        inhibitor.inhibitIdleSleep(QStringLiteral("Collecting Pedometer Data"));
        QVERIFY(scene.menu().enterIdleDisplaySleepPrevention(QStringLiteral("Presenting")));
        // The menu's hold keeps the display awake and is listed apart from the plain idle hold
        // above.
        QCOMPARE(inhibitor.displayReasons, QStringList({QStringLiteral("Presenting")}));
        QVERIFY(scene.menu().idleDisplayAssertionID() != 0);
        QVERIFY(scene.menu().leaveIdleDisplaySleepPrevention());
        // The first call gave the hold back, so a second has nothing to release and reports false.
        QVERIFY(!scene.menu().leaveIdleDisplaySleepPrevention());
        QVERIFY(inhibitor.heldDisplayCookies.isEmpty());
        // The other hold is still there after the menu has let go of its own.
        QCOMPARE(inhibitor.reasons, QStringList({QStringLiteral("Collecting Pedometer Data")}));
    }
    // The inner block has ended, so the scene is gone before the inhibitor is taken out. Left in
    // place, the shared pointer would refer to a local object that no longer exists.
    IdleSleepInhibitor::setShared(nullptr);
}

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
