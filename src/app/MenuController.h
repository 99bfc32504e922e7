#pragma once

#include "DatabaseExportJob.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class AboutWindowController;
class AppDelegate;
class MainWindow;
class ModalScope;
class PreferencesController;
class QAction;
class QProgressDialog;

// The commands of the application menu. Each hands over to the application delegate, the
// database file dialogs, the reports or the desktop; the menu holds no data of its own.
class MenuController : public QObject {
    Q_OBJECT
public:
    explicit MenuController(AppDelegate& appDelegate, QObject* parent = nullptr);
    ~MenuController() override;

    // Connects the window's menus to the commands and keeps their enabling rules current.
    void attach(MainWindow& window);

    void showAboutWindow();
    void newDatabase();
    void openDatabase();
    void selectDateRange();
    void showDatabasePath();
    void showDatabaseInFinderAction();
    void printAction();
    void openQuenzoSportWebpage();
    void openFitnessEquipmentWebpage();
    void openCurriculumWebpage();
    void openPEWebPage();
    void openNewProductsWebPage();
    void openVarnixHelpPage();
    void resetHubAction();
    void showPreferencesWindow();

    // The class-list import into the selected class.
    void importClassList();
    void importStudentsFromExcelFile(const QString& path);
    // The import item is enabled only with a selected class and an open database.
    bool importClassListEnabled() const;
    void updateImportItem();

    // The whole-database export: the warning (unless the user asked not to see it again),
    // then the save panel, then the export on a worker with a progress dialog.
    void exportDatabase();
    void exportFullDatabase();
    // With an open database and no export running.
    bool canExportDatabase() const;
    bool isExporting() const { return !m_export.isNull(); }
    DatabaseExportJob* runningExport() const { return m_export.data(); }
    // Sets the export item by the rule above.
    void validateExportItem();

    // The enabling rules; also hides the clear-data item unless clearing is allowed.
    bool validateMenuItem(QAction* item);
    // Runs the rules over every item, as the platform would before showing a menu.
    void updateMenuItems();

    static QFont aboutWindowFont();

    // A hold on idle display sleep of the menu's own, apart from the hub manager's whole-run
    // hold, so leaving never drops the other.
    bool enterIdleDisplaySleepPrevention(const QString& reason);
    bool leaveIdleDisplaySleepPrevention();
    quint32 idleDisplayAssertionID() const { return m_idleDisplayAssertionID; }

    // The maker's page at `path` under the "makerWebSiteAddress" setting; invalid while that
    // setting is empty or not an https address.
    static QUrl makerWebPage(const QString& path);
    static const QStringList& makerWebPagePaths();

    AboutWindowController& aboutWindowController();
    PreferencesController& preferencesController();

    QAction* importStudentMenuItem() const { return m_importStudentMenuItem; }
    QAction* exportFullDatatbaseMenuItem() const { return m_exportFullDatatbaseMenuItem; }
    QAction* showDatabaseInFinderMenuItem() const { return m_showDatabaseInFinderMenuItem; }
    QAction* clearDataMenuItem() const { return m_clearDataMenuItem; }
    QAction* resetHubMenuItem() const { return m_resetHubMenuItem; }

signals:
    void exportFinished(bool exported);

private:
    static bool hasOpenDatabase();
    void openMakerWebPage(int index);
    void updateExportProgress(qint64 rowsWritten, qint64 rowsExpected);
    void exportDone(bool exported);

    AppDelegate& m_appDelegate;
    MainWindow* m_window = nullptr;
    QPointer<QAction> m_importStudentMenuItem;
    QPointer<QAction> m_exportFullDatatbaseMenuItem;
    QPointer<QAction> m_showDatabaseInFinderMenuItem;
    QPointer<QAction> m_clearDataMenuItem;
    QPointer<QAction> m_resetHubMenuItem;
    QList<QPointer<QAction>> m_webPageItems;
    quint32 m_idleDisplayAssertionID = 0;
    std::unique_ptr<PreferencesController> m_preferences;
    QPointer<DatabaseExportJob> m_export;
    QPointer<QProgressDialog> m_exportProgress;
    // Held while an export runs, as a modal session is.
    std::unique_ptr<ModalScope> m_exportSession;
};
