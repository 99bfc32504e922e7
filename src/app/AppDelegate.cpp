/*
 * Runs the program's life cycle: it prepares the parts, opens or creates the database, and adjusts
 * the tree, radio and print menu when the tab changes. Start-up, files handed in by the system,
 * the open panel, fresh files and finished conversions all pass through
 * validateVersionFromDatabasePath, whose result code decides between loading, asking the user and
 * making a replacement. The parts are called without null checks because the constructor fills the
 * gaps, while the main window is optional and tested before use. applicationWillFinishLaunching
 * has to run before applicationDidFinishLaunching, which loads the database and shows the first
 * tab.
 */
#include "AppDelegate.h"

#include "AboutWindowController.h"
#include "AlertPresenter.h"
#include "AppInfo.h"
#include "AppManager.h"
#include "CurrentlySelected.h"
#include "DBFileManager.h"
#include "DatabaseBackend.h"
#include "DatabaseFileAccess.h"
#include "Diagnostics.h"
#include "FileManagement.h"
#include "KYTSensorConnection.h"
#include "MainWindowView.h"
#include "Pedometer.h"
#include "StandardDefaults.h"
#include "Strings.h"
#include "SystemLog.h"
#include "UserDefaults.h"
#include "VarnixLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kNoneLoaded = QStringLiteral("Current Database: None loaded");
const QString kDateChange = QStringLiteral("NOTIFICATION_DATECHANGE");

QString localizedText(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}


// A refusal's own text, followed by why when that is known.
QString withReason(const QString& text, const QString& reason)
{
    // The template supplies the final full stop, so a reason that already ends in one would show
    // two. An empty reason leaves the text as it was.
    return reason.isEmpty() ? text : QStringLiteral("%1\n\nReason: %2.").arg(text, reason);
}

} // namespace

// The do-nothing parts, used for every part that was not handed in.
struct AppDelegate::StandIns {
    HubLink hub;
    UsbReaderLink usbReaders;
    ReportsLink reports;
    DateRangeLink dateRange;
    UploadTabLink upload;
    PedometerSetupLink pedometerSetup;
    ClassTreeLink tree;
    ClassSetupTabLink classSetup;
};

AppDelegate::AppDelegate(ShellParts parts, QObject* parent)
    : QObject(parent), m_parts(parts), m_standIns(std::make_unique<StandIns>())
{
    if (!m_parts.hub)
        m_parts.hub = &m_standIns->hub;
    if (!m_parts.usbReaders)
        m_parts.usbReaders = &m_standIns->usbReaders;
    if (!m_parts.reports)
        m_parts.reports = &m_standIns->reports;
    if (!m_parts.dateRange)
        m_parts.dateRange = &m_standIns->dateRange;
    if (!m_parts.upload)
        m_parts.upload = &m_standIns->upload;
    if (!m_parts.pedometerSetup)
        m_parts.pedometerSetup = &m_standIns->pedometerSetup;
    if (!m_parts.tree)
        m_parts.tree = &m_standIns->tree;
    if (!m_parts.classSetup)
        m_parts.classSetup = &m_standIns->classSetup;
    DatabaseFileDelegate::setCurrent(this);
}

AppDelegate::~AppDelegate()
{
    // Checked first, so that destroying an older delegate does not unregister a newer one that has
    // taken its place.
    if (DatabaseFileDelegate::current() == this)
        DatabaseFileDelegate::setCurrent(nullptr);
}

AboutWindowController& AppDelegate::aboutWindowController()
{
    if (!m_aboutWindowController)
        m_aboutWindowController = std::make_unique<AboutWindowController>();
    return *m_aboutWindowController;
}

QWidget* AppDelegate::window() const
{
    // Null when there is no main window; the database dialogs are given the result as it is.
    return m_window ? m_window->window() : nullptr;
}

DataModel* AppDelegate::dataModel() const
{
    return DatabaseBackend::shared().dataModel();
}

QString AppDelegate::setupTabDetectingLabel()
{
    return QStringLiteral("Detecting Hardware...");
}

// ---- start-up ------------------------------------------------------------------------------

void AppDelegate::applicationWillFinishLaunching()
{
    m_tabIndex = 0;
    m_totalWorkoutsRecorded = 0;
    m_parts.upload->clearWorkoutsRecordedTextField();
    AppManager::shared().setAllowsClearingOfData(false);
    m_parts.upload->setHubCountVisible(true);
    m_isHubActive = 0;

    m_parts.hub->sharedManager();
    m_parts.hub->addPairedZoppObserver([this](int) { m_parts.upload->updateReadersAndHubCount(); });

    setupStandardUserDefaults();

    const QString version =
        QStringLiteral("%1 (%2)").arg(Diagnostics::appVersion(), Diagnostics::appBuild());
    VarnixLogger::common().localLog(QStringLiteral("Version: %1").arg(version));
    // A build such as "beta12" matches in upper or lower case, and the AppManager flag can mark a
    // beta on its own. Otherwise the window gets an empty text, which clears the beta line.
    const bool beta = Diagnostics::appBuild().toUpper().startsWith(QStringLiteral("BETA"))
                      || AppManager::shared().betaBuild();
    if (m_window)
        m_window->setBetaText(beta ? QStringLiteral("BETA Version: %1").arg(version) : QString());

    // Stands until loadDatabaseObjectsFromPath puts a file name there, so it remains correct if no
    // database can be opened.
    setDatabaseMenuTitle(kNoneLoaded);
}

void AppDelegate::setupStandardUserDefaults()
{
    StandardDefaults::setupStandardUserDefaults();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Called for its side effect: the controller exists from here on, though its dialog does not.
    aboutWindowController();
    if (m_window)
        m_window->setTitle(windowTitleText());
    m_totalWorkoutsRecorded = 0;
    m_parts.upload->clearWorkoutsRecordedTextField();
    enablePrintMenu(false);
    if (m_window)
        m_window->setTreeView(m_parts.tree->view());

    UserDefaults& defaults = UserDefaults::shared();
    // Written only when the key is missing, so a stored sort order survives a restart.
    if (!defaults.contains(DefaultsKey::sortOrder))
        defaults.setValue(DefaultsKey::sortOrder, 1);

    // Its alerts run modally, so everything below waits for the user's choice.
    loadDatabaseOnStartup();

    m_parts.tree->setupSorting();

    if (m_window) {
        m_window->setTabPage(PedometerSetupTab, m_parts.pedometerSetup->view());
        m_window->setTabLabel(PedometerSetupTab, setupTabDetectingLabel());
        m_window->setTabPage(UploadTab, m_parts.upload->view());
        m_window->setTabPage(ReportsTab, m_parts.reports->view());
        m_window->setTabPage(ClassSetupTab, m_parts.classSetup->view());
        m_window->showTabUnguarded(ClassSetupTab);
    }
    // Recorded by hand, with or without a window, so that shouldSelectTab and the radio warning
    // compare against a known tab from the start.
    m_currentTabSelected = ClassSetupTab;
    // The tree starts in the modes of the first tab; the rest of that tab's set-up (radios,
    // screen view) is for real switches only.
    applyTreeModes(ClassSetupTab);

    // A failure is logged and start-up goes on; the observer below is added either way.
    if (!m_parts.usbReaders->startMonitoring())
        VarnixLogger::common().localLog(QStringLiteral("Zento Reader Error"));
    // State 0 is the one logged as an attachment, but any state reported here refreshes the
    // counts, so they also follow a reader that goes away.
    m_parts.usbReaders->addConnectionObserver([this](const QString& reader, int state) {
        if (state == 0)
            VarnixLogger::common().localLog(QStringLiteral("Reader: %1 Attached").arg(reader));
        m_parts.upload->updateReadersAndHubCount();
    });

    // The start date comes from the preferences, while the end is set to the end of today at each
    // launch. Both use the ordinary change handlers, so the reports and any listeners learn the
    // first dates just as they learn later ones.
    startDateChanged(m_parts.dateRange->restoreDateRangeFromPreferences());
    endDateChanged(m_parts.dateRange->endOfToday());

    defaults.setValue(DefaultsKey::visualizeConstraints, false);
    m_parts.tree->connectOutline();
    m_parts.upload->updateReadersAndHubCount();

    // True means the user chose not to see the notice again; the second button in ShowInfoAlert
    // stores it.
    if (!defaults.boolValue(DefaultsKey::startupInfo))
        ShowInfoAlert();
}

void AppDelegate::applicationOpenFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Of several files, the first one is opened. The path is made absolute because a bookmark is
    // later made from it, which should not depend on the working directory.
    validateVersionFromDatabasePath(QFileInfo(paths.first()).absoluteFilePath());
}

void AppDelegate::applicationWillTerminate()
{
    // Text typed into the Class Setup tab is stored before the file closes.
    m_parts.classSetup->commitEdits();
    // Closing comes after the edits are stored, because they need an open database. The tree and
    // the selection are then emptied so they don't go on referring to a closed file.
    DatabaseBackend::shared().closeDatabase();
    m_parts.tree->clearTree();
    CurrentlySelected::shared().clear();
    // Gives the database's last writes a moment before the process ends.
    QThread::msleep(250);
}

// ---- the database file ---------------------------------------------------------------------

QString AppDelegate::varnixDatabasePath()
{
    return QStringLiteral("%1/%2").arg(FileManagement::documentDirectoryPath(),
                                       QStringLiteral("Varnix.db"));
}

QString AppDelegate::freeDatabasePath()
{
    QString path = varnixDatabasePath();
    // Each pass cuts the three characters ".db" and adds a longer ending: Varnix.db, then
    // Varnix(new).db, then Varnix(new)(new).db. This relies on the path ending in ".db", as the
    // one from varnixDatabasePath does. The name is merely found to be free; no file is made here.
    while (QFileInfo::exists(path))
        path = path.left(path.size() - 3) + QStringLiteral("(new).db");
    return path;
}

QString AppDelegate::getCurrentDatabaseLocation() const
{
    const QByteArray bookmark = UserDefaults::shared().dataValue(DefaultsKey::databaseBookmark);
    // No bookmark and a bookmark that leads nowhere both come back as an empty path, which
    // loadDatabaseOnStartup treats as having no database.
    if (bookmark.isEmpty())
        return {};
    const QUrl url = DBFileManager::databaseFilePathFromBookmark(bookmark);
    return url.isEmpty() ? QString() : url.toLocalFile();
}

void AppDelegate::loadDatabaseOnStartup()
{
    const QString bookmarked = getCurrentDatabaseLocation();
    // A bookmarked file that has been removed, or a folder in its place, leads to a new database.
    // A file that exists but won't open is dealt with by the validation and its own dialogs, so
    // there is no fall-through to the welcome text.
    if (!bookmarked.isEmpty() && QFileInfo(bookmarked).isFile()) {
        validateVersionFromDatabasePath(bookmarked);
        return;
    }
    // A first run on a fresh account may have no Documents folder yet.
    QDir().mkpath(FileManagement::documentDirectoryPath());
    // The failure has been shown to the user by then, and a welcome announcing a new database
    // would be untrue.
    if (!createNewDatabaseFromPath(freeDatabasePath()))
        return;
    Alert welcome;
    welcome.style = AlertStyle::Informational;
    welcome.messageText = QString::fromUtf8(
        "Welcome to Varnix™. An empty database was created for you.\n\nIf you already have a "
        "database, you can open it by selecting \"File\" from the main menu, then selecting "
        "\"Open Database\".");
    welcome.buttons << localizedText("OK_BUTTON_TITLE");
    AlertPresenter::shared().runModal(welcome);
}

void AppDelegate::freshDatabaseFailed(const QString& path, bool existed)
{
    // One attempt only: a folder that takes no file would otherwise be tried forever.
    if (!existed)
        QFile::remove(path);
    VarnixLogger::common().localLog(QStringLiteral("No database could be created at %1").arg(path),
                                    QStringLiteral("AppDelegate::createNewDatabaseFromPath"));
    DBFileManager::presentCouldntCreateAlertDialogInWindow(window(), path);
}

bool AppDelegate::createNewDatabaseFromPath(const QString& path)
{
    // Has to be read before the create call, which may put a file there. It lets
    // freshDatabaseFailed remove a file left by this attempt while keeping one that was there
    // before.
    const bool existed = QFileInfo::exists(path);
    if (!DatabaseBackend::shared().createEmptyDatabaseWithFile(path)) {
        freshDatabaseFailed(path, existed);
        return false;
    }
    // A fresh file that does not open either must not lead to yet another fresh file.
    const QString outerFresh = m_freshDatabasePath;
    // Marks the file as fresh while it is being opened. The default branch of
    // validateVersionFromDatabasePath compares against this path and reports back through
    // m_freshDatabaseRefused.
    m_freshDatabasePath = path;
    m_freshDatabaseRefused = false;
    validateVersionFromDatabasePath(path);
    // Copied out before the reset, so that both members are back in their earlier state when the
    // failure is presented.
    const bool refused = m_freshDatabaseRefused;
    m_freshDatabasePath = outerFresh;
    m_freshDatabaseRefused = false;
    if (refused) {
        freshDatabaseFailed(path, existed);
        return false;
    }
    // True means that the open did not end in the default branch. Results 2, 3 and -1 also arrive
    // here, after their own dialogs have been started.
    return true;
}

// Result 1 loads the file at once, while 2 (older version), 3 (newer version) and -1 (not a valid
// database) leave the choice to the user. Any other result means the file could not be opened, and
// a fresh database takes its place.
void AppDelegate::validateVersionFromDatabasePath(const QString& path)
{
    const int result = DatabaseBackend::shared().openModelDatabaseFile(path);
    switch (result) {
    case 1:
        loadDatabaseObjectsFromPath(path);
        return;
    case 2:
        // The path is captured by value, so it is still valid if the answer comes after this
        // method has returned.
        DBFileManager::presentOldVersionWarningWithCallback(
            [this, path](int response) { onOldVersionResponse(response, path); });
        return;
    case 3:
        // Neither choice uses the refused file again, so its path is not captured. Any response
        // other than the first two buttons changes nothing.
        DBFileManager::presentNewVersionWarningWithCallback([this](int response) {
            if (response == AlertFirstButton)
                openDatabaseFile();
            else if (response == AlertSecondButton)
                DBFileManager::createNewDatabaseFileDialogInWindow(window());
        });
        return;
    case -1: {
        Alert alert;
        alert.style = AlertStyle::Warning;
        alert.messageText = localizedText("DATABASE_INVALID_DATABASE");
        // The reason is fetched before the alert runs, because its buttons can start another open
        // that would replace it.
        alert.informativeText = withReason(localizedText("DATABASE_INVALID_MSG"),
                                           DatabaseBackend::shared().lastOpenFailureReason());
        alert.buttons << localizedText("FIND_OTHER_DATABASE") << localizedText("CREATE_NEW_DATABASE");
        // Buttons are numbered in the order they were added: the first finds another database, the
        // second creates one.
        const int response = AlertPresenter::shared().runModal(alert);
        if (response == AlertSecondButton)
            DBFileManager::createNewDatabaseFileDialogInWindow(window());
        else if (response == AlertFirstButton)
            openDatabaseFile();
        return;
    }
    default: {
        // This is the fresh file itself, opened from createNewDatabaseFromPath. Setting the flag
        // and returning leaves the report to that caller; creating another file here would make
        // the two methods call each other again and again in a folder where nothing opens.
        if (DatabaseFileAccess::sameFile(path, m_freshDatabasePath)) {
            m_freshDatabaseRefused = true;
            return;
        }
        // The new file gets an unused name, so the one that failed is left in place. On failure
        // the user has already been told, and the message below would be wrong.
        if (!createNewDatabaseFromPath(freeDatabasePath()))
            return;
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = QString::fromUtf8(
                                "Varnix™ couldn't open a database at this location:\n\n%1\n\nA new "
                                "database was created in your Documents Folder.")
                                .arg(path);
        alert.buttons << localizedText("OK_BUTTON_TITLE");
        AlertPresenter::shared().runModal(alert);
        return;
    }
    }
}

// The first button converts the file, the second creates a new database and the third looks for
// another one. Any other response leaves things as they are.
void AppDelegate::onOldVersionResponse(int response, const QString& path)
{
    switch (response) {
    case AlertFirstButton: {
        // Zero means success; any other value goes to the failure message below.
        const int converted = DatabaseBackend::shared().convertDb(path);
        if (converted == 0) {
            // Opened again, so the connection, the tree and the menu all name the new file.
            const QString notice = DatabaseBackend::shared().lastConversionNotice();
            // The notice was copied beforehand, so nothing this second open does can change it. It
            // is shown afterwards, once the converted file has been through validation. If that
            // open fails, its own dialogs come first.
            validateVersionFromDatabasePath(path);
            if (!notice.isEmpty()) {
                Alert alert;
                alert.style = AlertStyle::Informational;
                alert.messageText = QStringLiteral("The database was converted.");
                alert.informativeText = notice;
                alert.buttons << localizedText("OK_BUTTON_TITLE");
                AlertPresenter::shared().runModal(alert);
            }
            return;
        }
        VarnixLogger::common().localLog(QStringLiteral("We got a problem here fellas"),
                                        QStringLiteral("AppDelegate::validateVersionFromDatabasePath"));
        DBFileManager::presentCouldntConvertMessage(DatabaseBackend::shared().lastConversionFailureReason());
        return;
    }
    case AlertSecondButton:
        DBFileManager::createNewDatabaseFileDialogInWindow(window());
        return;
    case AlertThirdButton:
        openDatabaseFile();
        return;
    default:
        return;
    }
}

void AppDelegate::loadDatabaseObjectsFromPath(const QString& path)
{
    // Nothing the upload tab lists, counts or marks may outlive the file it came from.
    m_parts.upload->databaseChanged();
    // Saved after a successful open, so a file that was refused does not become the one tried at
    // the next start.
    DBFileManager::saveBookMarkWithData(DBFileManager::bookmarkDataFromUrl(QUrl::fromLocalFile(path)));
    // Uses the bare file name: /data/School.db appears as "Current Database: School.db".
    setDatabaseMenuTitle(QStringLiteral("Current Database: %1").arg(QFileInfo(path).fileName()));
    m_parts.tree->buildTree();
    m_parts.tree->outlineSelected();
}

void AppDelegate::releaseDatabaseAt(const QString& path)
{
    DatabaseBackend& backend = DatabaseBackend::shared();
    // For a path other than the open database nothing happens, so a caller need not check first.
    // sameFile is used because one file can be reached by differently written paths.
    if (!DatabaseFileAccess::sameFile(backend.databasePath(), path))
        return;
    // The upload part is told while the database is still open; the tree and selection are emptied
    // after the close, and the menu then says that none is loaded.
    m_parts.upload->databaseChanged();
    backend.closeDatabase();
    m_parts.tree->clearTree();
    CurrentlySelected::shared().clear();
    setDatabaseMenuTitle(kNoneLoaded);
}

void AppDelegate::openDatabaseFile()
{
    OpenPanel panel;
    panel.allowedFileTypes << QStringLiteral("db");
    panel.directory = DBFileManager::databaseDialogFolder();
    panel.fileTypeName = DBFileManager::databaseFileTypeName();
    const auto chosen = AlertPresenter::shared().runOpenPanel(panel);
    // A cancelled panel and an empty choice both leave the current database open.
    if (!chosen || chosen->isEmpty())
        return;
    validateVersionFromDatabasePath(QFileInfo(*chosen).absoluteFilePath());
}

void AppDelegate::setDatabaseMenuTitle(const QString& title)
{
    // Kept here as well, so the title is known without a window. The signal goes out in either
    // case.
    m_databaseMenuTitle = title;
    if (m_window)
        m_window->setDatabaseMenuTitle(title);
    emit databaseMenuTitleChanged(title);
}

// ---- report dates --------------------------------------------------------------------------

void AppDelegate::startDateChanged(const QDateTime& date)
{
    m_parts.reports->startDateChanged(date);
    // Start and end dates share one notification, so the "name" entry is how a listener tells them
    // apart. The reports part has had the new date by direct call before the notification goes
    // out.
    const QVariantMap info{{QStringLiteral("name"), QStringLiteral("startDate")},
                           {QStringLiteral("date"), date}};
    m_parts.reports->postNotification(kDateChange, info);
    emit notificationPosted(kDateChange, info);
}

void AppDelegate::endDateChanged(const QDateTime& date)
{
    m_parts.reports->endDateChanged(date);
    const QVariantMap info{{QStringLiteral("name"), QStringLiteral("endDate")},
                           {QStringLiteral("date"), date}};
    m_parts.reports->postNotification(kDateChange, info);
    emit notificationPosted(kDateChange, info);
}

void AppDelegate::openDatesPickerPopover(QWidget* sender)
{
    m_parts.reports->openDatesView(sender);
}

// ---- names ---------------------------------------------------------------------------------

QString AppDelegate::appVersionString(const QString& shortVersion)
{
    const QStringList parts = shortVersion.split(QLatin1Char('.'));
    // Keeps the first two parts: "3.2.1" becomes "3.2", while "3" is returned unchanged.
    if (parts.size() >= 2)
        return QStringLiteral("%1.%2").arg(parts[0], parts[1]);
    return shortVersion;
}

QString AppDelegate::appVersionString()
{
    return appVersionString(QString::fromLatin1(AppInfo::kShortVersion));
}

QString AppDelegate::windowTitleText()
{
    return QString::fromUtf8("Varnix™ v%1").arg(appVersionString());
}

QString AppDelegate::usageReportUserName()
{
    // A user without an account entry gives null and ends up as "Anonymous". The entry sits in
    // storage that a later lookup may overwrite, so its texts are copied into strings straight
    // away.
    if (const passwd* user = getpwuid(getuid())) {
        // The full-name field holds several comma-separated fields; the name is the first.
        const QString fullName = QString::fromLocal8Bit(user->pw_gecos ? user->pw_gecos : "")
                                     .section(QLatin1Char(','), 0, 0).trimmed();
        // A field such as ",,," gives an empty name here, and the login name is tried next.
        if (!fullName.isEmpty())
            return fullName;
        const QString login = QString::fromLocal8Bit(user->pw_name ? user->pw_name : "");
        if (!login.isEmpty())
            return login;
    }
    return QStringLiteral("Anonymous");
}

// ---- tabs ----------------------------------------------------------------------------------

bool AppDelegate::shouldSelectTab(int index, const QString& label)
{
    ConsoleOutput::write(QStringLiteral("Tabview = %1").arg(label));
    // Done before any refusal, so typed text is stored even when the switch does not go ahead.
    m_parts.classSetup->commitEdits();
    // The set-up tab without its hardware is refused from every tab, before any question.
    if (index == PedometerSetupTab && !m_setupReady)
        return false;
    // Asked only when leaving the upload tab; choosing it again while on it passes freely. The
    // part's answer decides whether the switch happens.
    if (m_currentTabSelected == UploadTab && index != UploadTab)
        return m_parts.upload->showBadUploadPedometerWarning();
    return true;
}

void AppDelegate::applyTreeModes(int index)
{
    ClassTreeLink& tree = *m_parts.tree;
    const bool color = index == UploadTab;
    // Compared with the old value before it is overwritten. The tree is told on each call, but the
    // signal goes out only on a real change.
    const bool changed = color != m_shouldColorStudents;
    m_shouldColorStudents = color;
    tree.setShouldColorStudents(color);
    if (changed)
        emit shouldColorStudentsChanged(color);
    // These two are opposites: on the reports tab several rows can be selected and dragging is
    // off, elsewhere it is the other way round.
    tree.setMultipleSelection(index == ReportsTab);
    tree.setDragAndDropAllowed(index != ReportsTab);
}

void AppDelegate::didSelectTab(int index)
{
    m_tabIndex = index;
    // Switched off first for whichever tab was chosen; the reports case turns it on again, so
    // leaving that tab needs no step of its own.
    enablePrintMenu(false);
    m_currentTabSelected = index;
    m_parts.upload->clearWorkoutsRecordedTextField();

    ClassTreeLink& tree = *m_parts.tree;
    const QString function = QStringLiteral("AppDelegate::didSelectTab");
    VarnixLogger& logger = VarnixLogger::common();
    // Read before the tree's modes change, so the class kept open below is the one that was
    // selected on arrival.
    const auto peClass = CurrentlySelected::shared().peClass();
    applyTreeModes(index);
    switch (index) {
    case ReportsTab:
        enablePrintMenu(true);
        m_parts.reports->updateReportsWithViewReported(true);
        tree.updateSort();
        logger.view(QStringLiteral("Reports"), VarnixLogger::ContentType::Tab,
                    QStringLiteral("ReportsTab"), function);
        break;
    case PedometerSetupTab:
        tree.closeAllButOneClass(peClass);
        tree.updateSort();
        logger.view(QStringLiteral("Pedometer Setup"), VarnixLogger::ContentType::Tab,
                    QStringLiteral("ManagePedometersTab"), function);
        break;
    case UploadTab:
        tree.closeAllButOneClass(peClass);
        logger.view(QStringLiteral("Upload Pedometer Data"), VarnixLogger::ContentType::Tab,
                    QStringLiteral("UploadDataTab"), function);
        break;
    // Class Setup and any index without a case of its own end up here.
    default:
        tree.closeAllButOneClass(peClass);
        tree.updateSort();
        logger.view(QStringLiteral("Class Setup"), VarnixLogger::ContentType::Tab,
                    QStringLiteral("AddStudentsTab"), function);
        break;
    }

    m_settingsMode = index == PedometerSetupTab ? 1 : 0;
    // The update setting belongs to the set-up tab alone. Each other tab asks for the normal one,
    // which also undoes it when the user leaves.
    if (index == PedometerSetupTab)
        m_parts.hub->ResetRadioUpdate();
    else
        m_parts.hub->ResetRadioNormal();
    // An index outside the range from UploadTab to ReportsTab is stored as 0, while
    // m_currentTabSelected keeps the real one for the guards.
    m_tabIndex = (index >= UploadTab && index <= ReportsTab) ? index : 0;
}

void AppDelegate::showDistressPedometerWarning(const KYTSensorConnectionPtr& connection)
{
    // On the set-up tab the teacher is already where the update is offered.
    if (!connection || m_currentTabSelected == PedometerSetupTab)
        return;
    const qint64 deviceNumber = connection->deviceNumber();
    ConsoleOutput::write(QStringLiteral("Log Distress from: %1 on %2")
                             .arg(QString::number(deviceNumber), QString::number(connection->frequency())));

    const PedometerPtr pedometer = Pedometer::getWithSerialNumber(QString::number(deviceNumber));
    // Stays 0 when the pedometer is unknown or has no number. The alert then speaks of the last
    // activated device; with number 17 it would name device 17.
    qint64 userId = 0;
    QString informative;
    if (pedometer && pedometer->pedometerNumber() != 0) {
        userId = pedometer->pedometerNumber();
        informative = QStringLiteral("A problem was encountered with device %1, Please Tap Reset to restore "
                                     "radio communication for device.")
                          .arg(userId);
    } else {
        informative = QStringLiteral("The last device that was activated has encountered an error. Please Tap "
                                     "Reset to restore radio communication for device.");
    }
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = localizedText("Pedometer Radio Error");
    alert.informativeText = informative;
    alert.buttons << localizedText("CANCEL_BUTTON_TITLE") << localizedText("Reset");
    // Cancel was added first and Reset second, so any answer but Reset ends here with nothing
    // changed.
    if (AlertPresenter::shared().runModal(alert) != AlertSecondButton)
        return;

    PedometerSetupLink& setup = *m_parts.pedometerSetup;
    // Must come before the switch, since the tab looks for the distress details as it appears.
    setup.setDistress(deviceNumber, userId, connection);
    // The tab switch asks its guard (the incomplete-upload warning among others); the tab offers
    // the update as it appears.
    const bool shown = m_window && m_window->selectTab(PedometerSetupTab);
    // Without a window, or when the guard refuses, the details are withdrawn so that a later
    // ordinary visit to the tab does not offer this update.
    if (!shown) {
        setup.clearDistress();
        return;
    }
    // Has the last word over the radio setting didSelectTab makes for this tab. While distress
    // mode is still on the radio is set to normal, otherwise to update.
    if (setup.distressMode())
        m_parts.hub->ResetRadioNormal();
    else
        m_parts.hub->ResetRadioUpdate();
}

void AppDelegate::enablePrintMenu(bool enabled)
{
    // Flag, window and signal are kept in step here. The signal is sent on each call, so entering
    // the reports tab sends false and then true.
    m_printMenuEnabled = enabled;
    if (m_window)
        m_window->setPrintMenuEnabled(enabled);
    emit printMenuEnabledChanged(enabled);
}

void AppDelegate::ShowInfoAlert()
{
    if (m_noticeShown)
        return;
    // Set before the sheet opens, so another call while it is up, or later in the same run, does
    // nothing.
    m_noticeShown = true;
    Alert notice;
    notice.style = AlertStyle::Informational;
    notice.messageText = localizedText("STARTALERT");
    notice.informativeText = localizedText("STARTALERTMESSAGE");
    notice.buttons << localizedText("STARTALERTOK") << localizedText("STARTALERTDISMISS");
    // The callback captures nothing, so it doesn't depend on this object still being there when
    // the user answers. A response other than the two buttons leaves the stored preference as it
    // was.
    AlertPresenter::shared().beginSheet(notice, [](int response) {
        if (response == AlertFirstButton) {
            SystemLog::write(QStringLiteral("self.noticeAlert 1"));
            UserDefaults::shared().setValue(DefaultsKey::startupInfo, false);
        } else if (response == AlertSecondButton) {
            SystemLog::write(QStringLiteral("self.noticeAlert 0"));
            UserDefaults::shared().setValue(DefaultsKey::startupInfo, true);
        }
    });
}
