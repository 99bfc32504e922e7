/*
 * Carries out the application menu's commands and decides which menu items are enabled or visible.
 * attach connects the window's items to the commands; updateMenuItems then runs again whenever a
 * menu is about to show, the selected class changes or the database menu title changes. Most
 * commands finish within one call, often behind a modal alert or panel. The export instead goes on
 * after its command returns: exportFullDatabase sets up a job, a progress dialog and a modal
 * scope, and exportDone takes all three down. While the job pointer is set, a further export is
 * refused.
 */
#include "MenuController.h"

#include "AboutWindowController.h"
#include "AlertPresenter.h"
#include "AppDelegate.h"
#include "AppManager.h"
#include "CurrentlySelected.h"
#include "DBFileManager.h"
#include "DataModel.h"
#include "DatabaseBackend.h"
#include "DatabaseExportJob.h"
#include "DesktopServices.h"
#include "GeneralPrefsViewController.h"
#include "ReportsPrefsViewController.h"
#include "IdleSleepInhibitor.h"
#include "ImportClassFromExcel.h"
#include "MainWindow.h"
#include "ModalGate.h"
#include "PeClass.h"
#include "PreferencesController.h"
#include "Scheduler.h"
#include "StandardDefaults.h"
#include "StandardPlaces.h"
#include "Strings.h"
#include "SystemLog.h"
#include "UserDefaults.h"

#include <QAction>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>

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
    // The hold is registered with the shared inhibitor, which would otherwise keep it after the id
    // stored here is gone. Without a hold this does nothing.
    leaveIdleDisplaySleepPrevention();
}

void MenuController::attach(MainWindow& window)
{
    // Has to be set before updateMenuItems runs at the end of this method, since that returns
    // early while there is no window. Attach once per controller: a second call would connect
    // every command again and append the web items twice.
    m_window = &window;
    connect(&window, &MainWindow::openDatabaseRequested, this, &MenuController::openDatabase);
    connect(&window, &MainWindow::newDatabaseRequested, this, &MenuController::newDatabase);
    connect(&window, &MainWindow::printRequested, this, &MenuController::printAction);
    connect(&window, &MainWindow::importClassListRequested, this, &MenuController::importClassList);
    connect(&window, &MainWindow::exportDatabaseRequested, this, &MenuController::exportDatabase);
    m_importStudentMenuItem = window.importStudentMenuItem();
    m_exportFullDatatbaseMenuItem = window.exportDatabaseItem();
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
    // An item's position in this list is its only link to a page: item 3 opens
    // makerWebPagePaths()[3], "/pe". The two lists must keep the same order.
    const QList<QAction*> web = window.webPageItems();
    for (int i = 0; i < web.size(); ++i) {
        m_webPageItems << web[i];
        connect(web[i], &QAction::triggered, this, [this, i] { openMakerWebPage(i); });
    }

    // The platform asks the menu's controller before it shows a menu and whenever the state
    // behind a rule changes; shortcuts act on the item's current state.
    // The File menu tells through the window's own signal; the others directly.
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        if (menu != window.fileMenu())
            connect(menu, &QMenu::aboutToShow, this, &MenuController::updateMenuItems);
    connect(&window, &MainWindow::fileMenuAboutToShow, this, &MenuController::updateMenuItems);
    connect(&CurrentlySelected::shared(), &CurrentlySelected::peClassChanged, this,
            &MenuController::updateMenuItems);
    connect(&m_appDelegate, &AppDelegate::databaseMenuTitleChanged, this, &MenuController::updateMenuItems);
    // Sets the items once now, so that they are right before a menu has been opened.
    updateMenuItems();
    // The preferences window and its panes are made when the window first opens, after start-up
    // has written the defaults: a Reports pane made before would store the logo itself. Start-up
    // forces "clearPedometerAfterReading" to the allowed-clearing flag as the controller does.
}

bool MenuController::hasOpenDatabase()
{
    // Judges by the queue alone. The callers that need a path check the data model for null as
    // well.
    return DataModel::currentDBQueue() != nullptr;
}

bool MenuController::validateMenuItem(QAction* item)
{
    // Runs on every call, whichever item is asked about, and has no effect on the result. A null
    // item therefore serves to refresh just this visibility.
    if (m_clearDataMenuItem)
        m_clearDataMenuItem->setVisible(AppManager::shared().allowsClearingOfData());
    if (!item)
        return true;
    if (item == m_importStudentMenuItem)
        return importClassListEnabled();
    // No second export while one runs.
    if (item == m_exportFullDatatbaseMenuItem)
        return canExportDatabase();
    // Items without a rule of their own stay enabled.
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
    // One test answers for all the pages: their paths are fixed, so validity hangs on the address
    // setting. It is read afresh here, so a changed setting shows at the next refresh.
    const bool webPages = makerWebPage(QStringLiteral("/")).isValid();
    for (const QPointer<QAction>& item : m_webPageItems)
        if (item)
            item->setVisible(webPages);
    // The pointers turn null when their action is destroyed, so each is tested before use.
    for (QAction* item : {m_importStudentMenuItem.data(), m_exportFullDatatbaseMenuItem.data()})
        if (item)
            item->setEnabled(validateMenuItem(item));
    // Keeps the clear-data item current even when both items above are gone.
    validateMenuItem(nullptr);
}

QFont MenuController::aboutWindowFont()
{
    // Chosen on the first call and kept for the run. The font database needs the GUI application
    // to exist, so the first call must not come earlier. The size is 11 points with either family.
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
    // Built on first use and kept, so later calls return the same window controller. The reference
    // is good for as long as this menu controller lives.
    if (!m_preferences) {
        // The keys must equal the toolbar item identifiers, because an item without a matching
        // pane is left out of the toolbar.
        QMap<QString, PreferencesController::PaneFactory> panes;
        // The factories are stored and run later, so they capture the delegate's address rather
        // than a local reference or this controller. The delegate must outlive the preferences
        // controller.
        AppDelegate* delegate = &m_appDelegate;
        panes.insert(QStringLiteral("GeneralPrefs"), [delegate]() -> QWidget* {
            return new GeneralPrefsViewController([delegate](bool hide) {
                delegate->rptController().hideAdvancedWorkoutReportCheckboxes(hide);
            });
        });
        panes.insert(QStringLiteral("ReportsPrefs"), []() -> QWidget* { return new ReportsPrefsViewController; });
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
    // No date means the dialog was left without a choice; both report dates then stay as they
    // were.
    if (!start)
        return;
    // The dialog supplies just the start. The end becomes the end of today, so choosing a start
    // also replaces an end date set earlier.
    m_appDelegate.startDateChanged(*start);
    m_appDelegate.endDateChanged(m_appDelegate.parts().dateRange->endOfToday());
}

void MenuController::showDatabasePath()
{
    DataModel* model = m_appDelegate.dataModel();
    // An open queue and a data model are both required: the first says that a database is open,
    // the second supplies its path.
    if (!hasOpenDatabase() || !model) {
        DBFileManager::presentNoDbLoadedAlertDialogInWindow(m_appDelegate.window());
        return;
    }
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.windowTitle = Strings::localized(QStringLiteral("FULL_DATABASE_PATH"));
    alert.informativeText = model->databasePath();
    // Lets the user copy the path out of the alert.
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
    const QString path = model->databasePath();
    DesktopServices::shared().revealFile(
        path, DesktopServices::alertWhenRefused(Strings::localized(QStringLiteral("DATABASE_NOT_SHOWN_TITLE")),
                                                Strings::localized(QStringLiteral("DATABASE_NOT_SHOWN_MSG")).arg(path)));
}

void MenuController::printAction()
{
    // Page 0 means that no report shows. That and any number outside 1 to 6 print nothing, so a
    // new report page needs this range widened.
    const int page = m_appDelegate.rptController().getSelectedReportsPage();
    if (page < 1 || page > 6)
        return;
    m_appDelegate.rptController().printAction();
}

const QStringList& MenuController::makerWebPagePaths()
{
    // The order is a contract: the open...Webpage methods and the web menu items address these
    // entries by index, 0 to 5. Each path starts with a slash, which makerWebPage relies on when
    // it joins them to the base.
    static const QStringList paths = {QStringLiteral("/"),       QStringLiteral("/fitness/"),
                                      QStringLiteral("/curriculum/"), QStringLiteral("/pe"),
                                      QStringLiteral("/feature/featured-new-products"),
                                      QStringLiteral("/software")};
    return paths;
}

QUrl MenuController::makerWebPage(const QString& path)
{
    const QString address = UserDefaults::shared().value(kMakerWebSiteAddress).toString().trimmed();
    // An unset or blank address is an ordinary state, so it gives an invalid URL without a log
    // line.
    if (address.isEmpty())
        return QUrl();
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl base(address, QUrl::StrictMode);
    // A query or fragment is refused because the page is made by changing only the path of a copy;
    // either would be carried along into every page's URL. QUrl lowercases the scheme, so an
    // address typed with "HTTPS" passes.
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || base.hasQuery() || base.hasFragment()) {
        // This runs at every menu refresh, so the last address complained of is remembered and
        // logged once. A different bad address is logged again.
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
    // Drops the trailing slashes, as each page path brings its own. A base path of "/shop//"
    // becomes "/shop" and gives "/shop/pe"; a bare "/" becomes empty and gives "/pe".
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    QUrl page = base;
    page.setPath(basePath + path);
    return page;
}

void MenuController::openMakerWebPage(int index)
{
    // The index comes from the window's item list, whose length is not tied to the paths; an item
    // beyond the last path does nothing.
    if (index < 0 || index >= makerWebPagePaths().size())
        return;
    const QUrl page = makerWebPage(makerWebPagePaths().at(index));
    // The setting can change between the last menu refresh and the click, so validity is tested
    // again here.
    if (!page.isValid())
        return;
    DesktopServices::shared().openUrl(
        page, DesktopServices::alertWhenRefused(Strings::localized(QStringLiteral("WEB_PAGE_NOT_OPENED_TITLE")),
                                                Strings::localized(QStringLiteral("WEB_PAGE_NOT_OPENED_MSG"))
                                                    .arg(page.toString())));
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
    // An id of 0 means no hold. A second call while one is held succeeds and keeps the first hold
    // with its first reason; calls are not counted, so a single leave ends it.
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
    // Cleared even when the release reports failure, so a later enter asks for a new hold instead
    // of trusting the old id.
    m_idleDisplayAssertionID = 0;
    return released;
}



bool MenuController::importClassListEnabled() const
{
    // importClassList repeats the class check itself, since it can be called without going through
    // the menu item.
    return CurrentlySelected::shared().peClass() && hasOpenDatabase();
}

void MenuController::updateImportItem()
{
    updateMenuItems();
}

void MenuController::importClassList()
{
    // Edits still open in the class set-up are committed first, before the class is checked and
    // rows are added.
    m_appDelegate.parts().classSetup->commitEdits();
    if (!CurrentlySelected::shared().peClass()) {
        Alert alert;
        alert.style = AlertStyle::Warning;
        alert.messageText = Strings::localized(QStringLiteral("PE_CLASS_IMPORT"));
        alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
        AlertPresenter::shared().runModal(alert);
        return;
    }
    OpenPanel panel;
    panel.title = Strings::localized(QStringLiteral("IMPORT_OPEN_PANEL_TITLE"));
    panel.allowedFileTypes = {QStringLiteral("xlsx")};
    // A cancelled panel returns no path, and nothing is imported.
    if (const auto path = AlertPresenter::shared().runOpenPanel(panel))
        importStudentsFromExcelFile(*path);
}

void MenuController::importStudentsFromExcelFile(const QString& path)
{
    // Taken before the file is read, to be compared with the selection afterwards. Holding the
    // pointer also makes sure the comparison is against the class the import began with.
    const PeClassPtr peClass = CurrentlySelected::shared().peClass();
    const auto rows = ImportClassFromExcel::readClassFromExcel(path);
    // The alerts of the reading ran modally; the class must still be the one chosen.
    if (!rows || rows->isEmpty() || !peClass || CurrentlySelected::shared().peClass() != peClass)
        return;
    // Filled in by the call below when a row is refused; it stays blank when the failure concerns
    // no single row, which is how the alert tells the two apart.
    StudentWrapper failed;
    if (m_appDelegate.parts().classSetup->addStudentsToCurrentClass(*rows, &failed))
        return;
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = Strings::localized(QStringLiteral("IMPORT_ADD_FAILED_TITLE"));
    // Every row the import takes has a name; without one no row was refused, but the file did
    // not take the list at its start or end (another program holding it, a full disk).
    const QString name = (failed.firstName() + QLatin1Char(' ') + failed.lastName()).trimmed();
    // The row number is shown one higher than stored: a stored 4 reads as 5. With either name
    // missing, trimming removes the spare space, so "Ann" alone still counts as a name.
    alert.informativeText = name.isEmpty()
        ? Strings::localized(QStringLiteral("IMPORT_ADD_FAILED_WHOLE_INFO"))
        : Strings::localized(QStringLiteral("IMPORT_ADD_FAILED_INFO")).arg(name, QString::number(failed.rowNumber() + 1));
    AlertPresenter::shared().runModal(alert);
}

bool MenuController::canExportDatabase() const
{
    // Looks at the backend's path, not at the queue that hasOpenDatabase tests. isExporting turns
    // true once exportFullDatabase has stored its job.
    return !DatabaseBackend::shared().databasePath().isEmpty() && !isExporting();
}

void MenuController::validateExportItem()
{
    updateMenuItems();
}

void MenuController::exportDatabase()
{
    if (!canExportDatabase())
        return;
    UserDefaults& defaults = UserDefaults::shared();
    // True means that the user ticked the box on an earlier run, and the warning is skipped.
    if (!defaults.boolValue(DefaultsKey::exportWarning)) {
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = Strings::localized(QStringLiteral("EXCEL_EXPORT_WARNING_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("EXCEL_EXPORT_WARNING_MSG"));
        alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE")),
                         Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE"))};
        alert.checkBoxText = Strings::localized(QStringLiteral("ALERT_SUPPRESSION_CHECKBOX"));
        // Shared with the alert, which reports the tick through it; it is read back after the
        // alert closes.
        alert.checkBoxState = std::make_shared<bool>(false);
        // OK is first in the button list, so any other answer ends here, before the setting is
        // written. Ticking the box and then cancelling does not silence the warning.
        if (AlertPresenter::shared().runModal(alert) != AlertFirstButton)
            return;
        defaults.setValue(DefaultsKey::exportWarning, *alert.checkBoxState);
    }
    exportFullDatabase();
}

void MenuController::exportFullDatabase()
{
    // Repeated because this method is public and can be called without exportDatabase.
    if (!canExportDatabase())
        return;
    // The file that is open now, which is what the user sees.
    const DataModel* model = m_appDelegate.dataModel();
    // The fallback cannot be empty here, as canExportDatabase has just tested that same path.
    const QString databasePath = model && !model->databasePath().isEmpty() ? model->databasePath()
                                                                           : DatabaseBackend::shared().databasePath();
    SavePanel panel;
    panel.title = Strings::localized(QStringLiteral("EXPORT_SAVE_PANEL_TITLE"));
    panel.requiredSuffix = QStringLiteral("xlsx");
    panel.directory = StandardPlaces::documents();
    // Only the last suffix is dropped: "school.north.db" puts "school.north" into the suggested
    // name.
    panel.nameFieldValue = Strings::localized(QStringLiteral("EXPORT_DEFAULT_FILE_NAME"))
                               .arg(QFileInfo(databasePath).completeBaseName());
    const std::optional<QString> chosen = AlertPresenter::shared().runSavePanel(panel);
    if (!chosen || chosen->isEmpty())
        return;

    auto* job = new DatabaseExportJob(databasePath, *chosen, this);
    // From here on isExporting is true. It must be set before validateExportItem below, or the
    // export item would stay enabled.
    m_export = job;
    // Readings, reader input and timers wait until the export is done, as they would behind a
    // modal window: a reading stored meanwhile would wait for the export's read of the file and
    // could fail.
    m_exportSession = std::make_unique<ModalScope>(Scheduler::shared().gate());
    connect(job, &DatabaseExportJob::progressed, this, &MenuController::updateExportProgress);
    // The dialog is only hidden at this point and is deleted in exportDone. Hiding does not emit
    // canceled, whereas closing a QProgressDialog does and would cancel the job.
    connect(job, &DatabaseExportJob::writingFinished, this, [this] {
        if (m_exportProgress)
            m_exportProgress->hide();
    });
    connect(job, &DatabaseExportJob::finished, this, &MenuController::exportDone);
    validateExportItem();

    // Without a window the export runs just the same, with no dialog; the progress methods
    // therefore test the pointer.
    if (QWidget* window = m_appDelegate.window()) {
        auto* progress = new QProgressDialog(window);
        progress->setWindowTitle(Strings::localized(QStringLiteral("EXPORT_PROGRESS_TITLE")));
        progress->setLabelText(Strings::localized(QStringLiteral("EXPORT_PROGRESS")).arg(QStringLiteral("0"), QStringLiteral("0")));
        progress->setCancelButtonText(Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")));
        progress->setWindowModality(Qt::WindowModal);
        // By default the dialog resets and hides itself when the bar reaches its maximum. The file
        // still has to be saved then, so both behaviours are turned off.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setMinimumDuration(0);
        // An empty range shows a busy bar until the first row counts arrive.
        progress->setRange(0, 0);
        connect(progress, &QProgressDialog::canceled, job, &DatabaseExportJob::cancel);
        m_exportProgress = progress;
        progress->show();
    }
    // Started last, once the signals are connected and the dialog exists, so that no early
    // progress or finish is missed.
    job->start();
}

void MenuController::updateExportProgress(qint64 rowsWritten, qint64 rowsExpected)
{
    if (!m_exportProgress)
        return;
    const QLocale locale;
    // All rows are written but the file is not yet saved, so the bar goes back to busy. An
    // expected count of 0 skips this and shows an empty bar with the range 0 to 1.
    if (rowsExpected > 0 && rowsWritten >= rowsExpected) {
        m_exportProgress->setLabelText(Strings::localized(QStringLiteral("EXPORT_PROGRESS_SAVING")));
        m_exportProgress->setRange(0, 0);
        return;
    }
    m_exportProgress->setLabelText(Strings::localized(QStringLiteral("EXPORT_PROGRESS"))
                                       .arg(locale.toString(rowsWritten), locale.toString(rowsExpected)));
    // The bar counts in thousands, so a district's rows fit its int range with room to spare.
    m_exportProgress->setRange(0, int(std::max<qint64>(1, rowsExpected / 1000)));
    // With 42,500 of 250,000 rows written, the range is 0 to 250 and the value 42. Capping at the
    // expected count keeps the value within the range.
    m_exportProgress->setValue(int(std::min(rowsWritten, rowsExpected) / 1000));
}

void MenuController::exportDone(bool exported)
{
    // Deletion is deferred because this runs from the job's own finished signal; deleting the
    // sender at once would pull it away under the emission.
    if (m_exportProgress)
        m_exportProgress->deleteLater();
    if (m_export)
        m_export->deleteLater();
    // The deferred deletion leaves the pointer set for now, so it is cleared by hand. Otherwise
    // validateExportItem would still see an export running and keep the item disabled.
    m_export.clear();
    m_exportSession.reset();
    validateExportItem();
    // Emitted last, so that listeners find the modal scope released and can start another export.
    emit exportFinished(exported);
}
