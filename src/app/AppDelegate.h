#pragma once

#include "DatabaseFileDelegate.h"
#include "ShellParts.h"
#include "TabGuard.h"

#include "KYTTypes.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AboutWindowController;
class DataModel;
class MainWindowView;

// The application's delegate and the controller of the main window: the start-up steps, the
// choice and validation of the database file, the report dates, the tab rules and shut-down.
class AppDelegate : public QObject, public DatabaseFileDelegate, public TabGuard {
    Q_OBJECT
public:
    enum Tab { ClassSetupTab = 0, UploadTab = 1, PedometerSetupTab = 2, ReportsTab = 3 };

    explicit AppDelegate(ShellParts parts = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The main window; may be left unset (tests), and then nothing is shown.
    void setWindow(MainWindowView* window) { m_window = window; }
    MainWindowView* windowView() const { return m_window; }
    QWidget* window() const;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // Database files handed to the program after launch: only the first is validated.
    void applicationOpenFiles(const QStringList& paths);
    void applicationWillTerminate();

    void setupStandardUserDefaults();
    void loadDatabaseOnStartup();
    // The bookmarked database file, or an empty path.
    QString getCurrentDatabaseLocation() const;
    static QString varnixDatabasePath();
    // The default path, with ".db" made "(new).db" while a file of that name exists.
    static QString freeDatabasePath();
    // Makes an empty database and validates it; false (after an alert) when none could be made.
    bool createNewDatabaseFromPath(const QString& path);
    void openDatabaseFile() override;
    void validateVersionFromDatabasePath(const QString& path) override;
    void releaseDatabaseAt(const QString& path) override;
    void loadDatabaseObjectsFromPath(const QString& path);

    void startDateChanged(const QDateTime& date);
    void endDateChanged(const QDateTime& date);
    void openDatesPickerPopover(QWidget* sender);

    static QString appVersionString();
    static QString appVersionString(const QString& shortVersion);
    static QString usageReportUserName();
    static QString windowTitleText();

    // The tab rules.
    bool shouldSelectTab(int index, const QString& label) override;
    void didSelectTab(int index) override;
    void enablePrintMenu(bool enabled);
    void ShowInfoAlert();
    // The hub framework reported a pedometer whose radio link is in trouble: "Reset" takes the
    // teacher to the set-up tab, which offers the update that restores it.
    void showDistressPedometerWarning(const KYTSensorConnectionPtr& connection);

    int currentTabSelected() const { return m_currentTabSelected; }
    int tabIndex() const { return m_tabIndex; }
    quint8 settingsMode() const { return m_settingsMode; }
    bool shouldColorStudents() const { return m_shouldColorStudents; }
    bool printMenuEnabled() const { return m_printMenuEnabled; }
    // The tree owns the live order; the delegate only reports it.
    qint64 treeSortOrder() const { return m_parts.tree->treeSortOrder(); }
    qint64 totalWorkoutsRecorded() const { return m_totalWorkoutsRecorded; }
    void setTotalWorkoutsRecorded(qint64 count) { m_totalWorkoutsRecorded = count; }
    quint8 isHubActive() const { return m_isHubActive; }
    void setIsHubActive(quint8 active) { m_isHubActive = active; }
    // Whether the "Pedometer Setup" tab may be opened: set once a paired hub is active or a
    // USB reader is attached.
    bool setupReady() const { return m_setupReady; }
    void setSetupReady(bool ready) { m_setupReady = ready; }
    QString databaseMenuTitle() const { return m_databaseMenuTitle; }

    // The about box, made at start-up and reused every time it is shown.
    AboutWindowController& aboutWindowController();

    // The facade of the open database (replaced at every successful validation).
    DataModel* dataModel() const;

    const ShellParts& parts() const { return m_parts; }
    ReportsLink& rptController() const { return *m_parts.reports; }

    static QString setupTabDetectingLabel();

signals:
    // A broadcast such as "NOTIFICATION_DATECHANGE", also handed to the reports.
    void notificationPosted(const QString& name, const QVariantMap& userInfo);
    void databaseMenuTitleChanged(const QString& title);
    void printMenuEnabledChanged(bool enabled);
    // Only when the value changes.
    void shouldColorStudentsChanged(bool on);

private:
    void setDatabaseMenuTitle(const QString& title);
    void applyTreeModes(int index);
    void onOldVersionResponse(int response, const QString& path);
    // Removes a file made in vain and says that no database could be made there.
    void freshDatabaseFailed(const QString& path, bool existed);

    ShellParts m_parts;
    struct StandIns;
    std::unique_ptr<StandIns> m_standIns;
    std::unique_ptr<AboutWindowController> m_aboutWindowController;
    MainWindowView* m_window = nullptr;

    QString m_databaseMenuTitle;
    int m_currentTabSelected = 0;
    int m_tabIndex = 0;
    quint8 m_settingsMode = 0;
    bool m_shouldColorStudents = false;
    bool m_printMenuEnabled = false;
    quint8 m_isHubActive = 0;
    bool m_setupReady = false;
    qint64 m_totalWorkoutsRecorded = 0;
    bool m_noticeShown = false;
    // The file createNewDatabaseFromPath has just made and is validating, and whether the
    // data layer gave it an open result that would ask for another fresh file.
    QString m_freshDatabasePath;
    bool m_freshDatabaseRefused = false;
};
