#include "MenuController.h"

#include "AlertPresenter.h"
#include "AppDelegate.h"
#include "DBFileManager.h"
#include "AlertPresenter.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "ImportClassFromExcel.h"
#include "MainWindow.h"
#include "PeClass.h"
#include "Strings.h"
#include "DataModel.h"
#include "DatabaseBackend.h"
#include "DatabaseExportJob.h"
#include "MainWindow.h"
#include "ModalGate.h"
#include "Scheduler.h"
#include "StandardDefaults.h"
#include "StandardPlaces.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>

MenuController::MenuController(AppDelegate& appDelegate, QObject* parent)
    : QObject(parent), m_appDelegate(appDelegate)
{
}

MenuController::~MenuController() = default;

void MenuController::attach(MainWindow& window)
{
    connect(&window, &MainWindow::openDatabaseRequested, this, &MenuController::openDatabase);
    connect(&window, &MainWindow::newDatabaseRequested, this, &MenuController::newDatabase);
    connect(&window, &MainWindow::printRequested, this, &MenuController::printAction);
    connect(&window, &MainWindow::importClassListRequested, this, &MenuController::importClassList);
    m_importItem = window.importStudentMenuItem();
    connect(&window, &MainWindow::fileMenuAboutToShow, this, &MenuController::updateImportItem);
    connect(&CurrentlySelected::shared(), &CurrentlySelected::peClassChanged, this, &MenuController::updateImportItem);
    connect(&m_appDelegate, &AppDelegate::databaseMenuTitleChanged, this, &MenuController::updateImportItem);
    updateImportItem();

    m_exportItem = window.exportDatabaseItem();
    connect(&window, &MainWindow::exportDatabaseRequested, this, &MenuController::exportDatabase);
    connect(window.fileMenu(), &QMenu::aboutToShow, this, &MenuController::validateExportItem);
    connect(&m_appDelegate, &AppDelegate::databaseMenuTitleChanged, this, &MenuController::validateExportItem);
    validateExportItem();
}

void MenuController::newDatabase()
{
    DBFileManager::createNewDatabaseFileDialogInWindow(m_appDelegate.window());
}

void MenuController::openDatabase()
{
    m_appDelegate.openDatabaseFile();
}

void MenuController::printAction()
{
    m_appDelegate.rptController().printAction();
}

bool MenuController::importClassListEnabled() const
{
    return CurrentlySelected::shared().peClass() && DataModel::currentDBQueue();
}

void MenuController::updateImportItem()
{
    if (m_importItem)
        m_importItem->setEnabled(importClassListEnabled());
}

void MenuController::importClassList()
{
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
    if (const auto path = AlertPresenter::shared().runOpenPanel(panel))
        importStudentsFromExcelFile(*path);
}

void MenuController::importStudentsFromExcelFile(const QString& path)
{
    const PeClassPtr peClass = CurrentlySelected::shared().peClass();
    const auto rows = ImportClassFromExcel::readClassFromExcel(path);
    // The alerts of the reading ran modally; the class must still be the one chosen.
    if (!rows || rows->isEmpty() || !peClass || CurrentlySelected::shared().peClass() != peClass)
        return;
    StudentWrapper failed;
    if (m_appDelegate.parts().classSetup->addStudentsToCurrentClass(*rows, &failed))
        return;
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = Strings::localized(QStringLiteral("IMPORT_ADD_FAILED_TITLE"));
    alert.informativeText = Strings::localized(QStringLiteral("IMPORT_ADD_FAILED_INFO"))
                                .arg(QStringLiteral("%1 %2").arg(failed.firstName(), failed.lastName()).trimmed(),
                                     QString::number(failed.rowNumber() + 1));
    AlertPresenter::shared().runModal(alert);
bool MenuController::canExportDatabase() const
{
    return !DatabaseBackend::shared().databasePath().isEmpty() && !isExporting();
}

void MenuController::validateExportItem()
{
    if (m_exportItem)
        m_exportItem->setEnabled(canExportDatabase());
}

void MenuController::exportDatabase()
{
    if (!canExportDatabase())
        return;
    UserDefaults& defaults = UserDefaults::shared();
    if (!defaults.boolValue(DefaultsKey::exportWarning)) {
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = Strings::localized(QStringLiteral("EXCEL_EXPORT_WARNING_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("EXCEL_EXPORT_WARNING_MSG"));
        alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE")),
                         Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE"))};
        alert.checkBoxText = Strings::localized(QStringLiteral("ALERT_SUPPRESSION_CHECKBOX"));
        alert.checkBoxState = std::make_shared<bool>(false);
        if (AlertPresenter::shared().runModal(alert) != AlertFirstButton)
            return;
        defaults.setValue(DefaultsKey::exportWarning, *alert.checkBoxState);
    }
    exportFullDatabase();
}

void MenuController::exportFullDatabase()
{
    if (!canExportDatabase())
        return;
    // The file that is open now, which is what the user sees.
    const DataModel* model = m_appDelegate.dataModel();
    const QString databasePath = model && !model->databasePath().isEmpty() ? model->databasePath()
                                                                           : DatabaseBackend::shared().databasePath();
    SavePanel panel;
    panel.title = Strings::localized(QStringLiteral("EXPORT_SAVE_PANEL_TITLE"));
    panel.requiredSuffix = QStringLiteral("xlsx");
    panel.directory = StandardPlaces::documents();
    panel.nameFieldValue = Strings::localized(QStringLiteral("EXPORT_DEFAULT_FILE_NAME"))
                               .arg(QFileInfo(databasePath).completeBaseName());
    const std::optional<QString> chosen = AlertPresenter::shared().runSavePanel(panel);
    if (!chosen || chosen->isEmpty())
        return;

    auto* job = new DatabaseExportJob(databasePath, *chosen, this);
    m_export = job;
    // Readings, reader input and timers wait until the export is done, as they would behind a
    // modal window: a reading stored meanwhile would wait for the export's read of the file and
    // could fail.
    m_exportSession = std::make_unique<ModalScope>(Scheduler::shared().gate());
    connect(job, &DatabaseExportJob::progressed, this, &MenuController::updateExportProgress);
    connect(job, &DatabaseExportJob::writingFinished, this, [this] {
        if (m_exportProgress)
            m_exportProgress->hide();
    });
    connect(job, &DatabaseExportJob::finished, this, &MenuController::exportDone);
    validateExportItem();

    if (QWidget* window = m_appDelegate.window()) {
        auto* progress = new QProgressDialog(window);
        progress->setWindowTitle(Strings::localized(QStringLiteral("EXPORT_PROGRESS_TITLE")));
        progress->setLabelText(Strings::localized(QStringLiteral("EXPORT_PROGRESS")).arg(0).arg(0));
        progress->setCancelButtonText(Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")));
        progress->setWindowModality(Qt::WindowModal);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setMinimumDuration(0);
        progress->setRange(0, 0);
        connect(progress, &QProgressDialog::canceled, job, &DatabaseExportJob::cancel);
        m_exportProgress = progress;
        progress->show();
    }
    job->start();
}

void MenuController::updateExportProgress(qint64 rowsWritten, qint64 rowsExpected)
{
    if (!m_exportProgress)
        return;
    const QLocale locale;
    if (rowsExpected > 0 && rowsWritten >= rowsExpected) {
        m_exportProgress->setLabelText(Strings::localized(QStringLiteral("EXPORT_PROGRESS_SAVING")));
        m_exportProgress->setRange(0, 0);
        return;
    }
    m_exportProgress->setLabelText(Strings::localized(QStringLiteral("EXPORT_PROGRESS"))
                                       .arg(locale.toString(rowsWritten), locale.toString(rowsExpected)));
    // The bar counts in thousands, so a district's rows fit its int range with room to spare.
    m_exportProgress->setRange(0, int(std::max<qint64>(1, rowsExpected / 1000)));
    m_exportProgress->setValue(int(std::min(rowsWritten, rowsExpected) / 1000));
}

void MenuController::exportDone(bool exported)
{
    if (m_exportProgress)
        m_exportProgress->deleteLater();
    if (m_export)
        m_export->deleteLater();
    m_export.clear();
    m_exportSession.reset();
    validateExportItem();
    emit exportFinished(exported);
}
