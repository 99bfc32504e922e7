#include "MenuController.h"

#include "AppDelegate.h"
#include "DBFileManager.h"
#include "AlertPresenter.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "ImportClassFromExcel.h"
#include "MainWindow.h"
#include "PeClass.h"
#include "Strings.h"

MenuController::MenuController(AppDelegate& appDelegate, QObject* parent)
    : QObject(parent), m_appDelegate(appDelegate)
{
}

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
}
