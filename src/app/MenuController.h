#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include "DatabaseExportJob.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AppDelegate;
class MainWindow;
class QAction;
class ModalScope;
class QProgressDialog;

// The commands of the application menu. Each hands over to the application delegate or to the
// database file dialogs; the menu holds no data of its own.
class MenuController : public QObject {
    Q_OBJECT
public:
    explicit MenuController(AppDelegate& appDelegate, QObject* parent = nullptr);
    ~MenuController() override;

    // Connects the window's File menu to the commands.
    void attach(MainWindow& window);

    void newDatabase();
    void openDatabase();
    void printAction();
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

signals:
    void exportFinished(bool exported);

private:
    void updateExportProgress(qint64 rowsWritten, qint64 rowsExpected);
    void exportDone(bool exported);

    AppDelegate& m_appDelegate;
    QPointer<QAction> m_importItem;
    QPointer<QAction> m_exportItem;
    QPointer<DatabaseExportJob> m_export;
    QPointer<QProgressDialog> m_exportProgress;
    // Held while an export runs, as a modal session is.
    std::unique_ptr<ModalScope> m_exportSession;
};
