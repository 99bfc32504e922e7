#include "MenuController.h"

#include "AboutWindowController.h"
#include "AlertPresenter.h"
#include "AppDelegate.h"
#include "AppManager.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DBFileManager.h"
#include "DataModel.h"
#include "DesktopServices.h"
#include "GeneralPrefsViewController.h"
#include "IdleSleepInhibitor.h"
#include "MainWindow.h"
#include "PreferencesController.h"
#include "Strings.h"
#include "SystemLog.h"
#include "UserDefaults.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace {

const QString kMakerWebSiteAddress = QStringLiteral("makerWebSiteAddress");

} // namespace

MenuController::MenuController(AppDelegate& appDelegate, QObject* parent)
    : QObject(parent), m_appDelegate(appDelegate)
{
}

MenuController::~MenuController()
{
    leaveIdleDisplaySleepPrevention();
}

void MenuController::attach(MainWindow& window)
{
    m_window = &window;
    connect(&window, &MainWindow::openDatabaseRequested, this, &MenuController::openDatabase);
    connect(&window, &MainWindow::newDatabaseRequested, this, &MenuController::newDatabase);
    connect(&window, &MainWindow::printRequested, this, &MenuController::printAction);

    m_showDatabaseInFinderMenuItem = window.showDatabaseInFileManagerItem();
    m_clearDataMenuItem = window.clearDataItem();
    m_resetHubMenuItem = window.resetHubItem();
    connect(window.showDatabasePathItem(), &QAction::triggered, this, &MenuController::showDatabasePath);
    connect(window.showDatabaseInFileManagerItem(), &QAction::triggered, this,
            &MenuController::showDatabaseInFinderAction);
    connect(window.resetHubItem(), &QAction::triggered, this, &MenuController::resetHubAction);
    connect(window.selectDateRangeItem(), &QAction::triggered, this, &MenuController::selectDateRange);
    connect(window.preferencesItem(), &QAction::triggered, this, &MenuController::showPreferencesWindow);
    connect(window.aboutItem(), &QAction::triggered, this, &MenuController::showAboutWindow);
    const QList<QAction*> web = window.webPageItems();
    for (int i = 0; i < web.size(); ++i) {
        m_webPageItems << web[i];
        connect(web[i], &QAction::triggered, this, [this, i] { openMakerWebPage(i); });
    }

    // The platform asks the menu's controller before it shows a menu and whenever the state
    // behind a rule changes; shortcuts act on the item's current state.
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &MenuController::updateMenuItems);
    connect(&CurrentlySelected::shared(), &CurrentlySelected::peClassChanged, this,
            &MenuController::updateMenuItems);
    connect(&m_appDelegate, &AppDelegate::databaseMenuTitleChanged, this, &MenuController::updateMenuItems);
    updateMenuItems();
    // Made with the menu, as the platform made it with the main interface: this forces
    // "clearPedometerAfterReading" to the allowed-clearing flag once per start.
    preferencesController();
}

bool MenuController::hasOpenDatabase()
{
    return DBContext::shared().dbQueue() != nullptr;
}

bool MenuController::validateMenuItem(QAction* item)
{
    if (m_clearDataMenuItem)
        m_clearDataMenuItem->setVisible(AppManager::shared().allowsClearingOfData());
    if (!item)
        return true;
    if (item == m_importStudentMenuItem)
        return CurrentlySelected::shared().peClass() && hasOpenDatabase();
    if (item == m_exportFullDatatbaseMenuItem)
        return hasOpenDatabase();
    return true;
}

void MenuController::updateMenuItems()
{
    if (!m_window)
        return;
    // The reset item does nothing, and the web items need the maker's address; neither is shown
    // when it could not do what it says.
    if (m_resetHubMenuItem)
        m_resetHubMenuItem->setVisible(false);
    const bool webPages = makerWebPage(QStringLiteral("/")).isValid();
    for (const QPointer<QAction>& item : m_webPageItems)
        if (item)
            item->setVisible(webPages);
    for (QAction* item : {m_importStudentMenuItem.data(), m_exportFullDatatbaseMenuItem.data()})
        if (item)
            item->setEnabled(validateMenuItem(item));
    validateMenuItem(nullptr);
}

QFont MenuController::aboutWindowFont()
{
    static const QFont font = [] {
        const QString family = QStringLiteral("HelveticaNeue");
        QFont chosen = QFontDatabase::families().contains(family) ? QFont(family)
                                                                  : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        chosen.setPointSize(11);
        return chosen;
    }();
    return font;
}

AboutWindowController& MenuController::aboutWindowController()
{
    return m_appDelegate.aboutWindowController();
}

PreferencesController& MenuController::preferencesController()
{
    if (!m_preferences) {
        QMap<QString, PreferencesController::PaneFactory> panes;
        AppDelegate* delegate = &m_appDelegate;
        panes.insert(QStringLiteral("GeneralPrefs"), [delegate]() -> QWidget* {
            return new GeneralPrefsViewController([delegate](bool hide) {
                delegate->rptController().hideAdvancedWorkoutReportCheckboxes(hide);
            });
        });
        m_preferences = std::make_unique<PreferencesController>(panes);
    }
    return *m_preferences;
}

void MenuController::showAboutWindow()
{
    AboutWindowController& about = aboutWindowController();
    about.setLongCopyrightText(Strings::localized(QStringLiteral("ABOUT_COPYRIGHT")));
    about.setVisitWebSiteButtonHidden(true);
    about.setAppNameHidden(true);
    about.setHasShadow(true);
    about.showWindow();
}

void MenuController::newDatabase()
{
    DBFileManager::createNewDatabaseFileDialogInWindow(m_appDelegate.window());
}

void MenuController::openDatabase()
{
    m_appDelegate.openDatabaseFile();
}

void MenuController::selectDateRange()
{
    const std::optional<QDateTime> start = m_appDelegate.parts().dateRange->showModal(m_appDelegate.window());
    if (!start)
        return;
    m_appDelegate.startDateChanged(*start);
    m_appDelegate.endDateChanged(m_appDelegate.parts().dateRange->endOfToday());
}

void MenuController::showDatabasePath()
{
    DataModel* model = m_appDelegate.dataModel();
    if (!hasOpenDatabase() || !model) {
        DBFileManager::presentNoDbLoadedAlertDialogInWindow(m_appDelegate.window());
        return;
    }
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.windowTitle = Strings::localized(QStringLiteral("FULL_DATABASE_PATH"));
    alert.informativeText = model->databasePath();
    alert.selectableText = true;
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
    AlertPresenter::shared().runModal(alert);
}

void MenuController::showDatabaseInFinderAction()
{
    DataModel* model = m_appDelegate.dataModel();
    if (!hasOpenDatabase() || !model) {
        DBFileManager::presentNoDbLoadedAlertDialogInWindow(m_appDelegate.window());
        return;
    }
    DesktopServices::shared().revealFile(model->databasePath());
}

void MenuController::printAction()
{
    const int page = m_appDelegate.rptController().getSelectedReportsPage();
    if (page < 1 || page > 6)
        return;
    m_appDelegate.rptController().printAction();
}

const QStringList& MenuController::makerWebPagePaths()
{
    static const QStringList paths = {QStringLiteral("/"),       QStringLiteral("/fitness/"),
                                      QStringLiteral("/curriculum/"), QStringLiteral("/pe"),
                                      QStringLiteral("/feature/featured-new-products"),
                                      QStringLiteral("/software")};
    return paths;
}

QUrl MenuController::makerWebPage(const QString& path)
{
    const QString address = UserDefaults::shared().value(kMakerWebSiteAddress).toString().trimmed();
    if (address.isEmpty())
        return QUrl();
    const QUrl base(address, QUrl::StrictMode);
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || base.hasQuery() || base.hasFragment()) {
        static QString logged;
        if (logged != address) {
            logged = address;
            SystemLog::write(QStringLiteral("The maker's web site address \"%1\" is not an https "
                                            "address; the web page items stay hidden.")
                                 .arg(address));
        }
        return QUrl();
    }
    QString basePath = base.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    QUrl page = base;
    page.setPath(basePath + path);
    return page;
}

void MenuController::openMakerWebPage(int index)
{
    if (index < 0 || index >= makerWebPagePaths().size())
        return;
    const QUrl page = makerWebPage(makerWebPagePaths().at(index));
    if (!page.isValid())
        return;
    DesktopServices::shared().openUrl(page);
}

void MenuController::openQuenzoSportWebpage() { openMakerWebPage(0); }
void MenuController::openFitnessEquipmentWebpage() { openMakerWebPage(1); }
void MenuController::openCurriculumWebpage() { openMakerWebPage(2); }
void MenuController::openPEWebPage() { openMakerWebPage(3); }
void MenuController::openNewProductsWebPage() { openMakerWebPage(4); }
void MenuController::openVarnixHelpPage() { openMakerWebPage(5); }

void MenuController::resetHubAction() {}

void MenuController::showPreferencesWindow()
{
    preferencesController().showPreferencesWindow();
}

bool MenuController::enterIdleDisplaySleepPrevention(const QString& reason)
{
    if (m_idleDisplayAssertionID != 0)
        return true;
    m_idleDisplayAssertionID = IdleSleepInhibitor::shared().inhibitIdleDisplaySleep(reason);
    return m_idleDisplayAssertionID != 0;
}

bool MenuController::leaveIdleDisplaySleepPrevention()
{
    if (m_idleDisplayAssertionID == 0)
        return false;
    const bool released = IdleSleepInhibitor::shared().releaseIdleDisplaySleep(m_idleDisplayAssertionID);
    m_idleDisplayAssertionID = 0;
    return released;
}
