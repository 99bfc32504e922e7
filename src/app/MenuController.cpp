#include "MenuController.h"

#include "AppDelegate.h"
#include "DBFileManager.h"
#include "MainWindow.h"

MenuController::MenuController(AppDelegate& appDelegate, QObject* parent)
    : QObject(parent), m_appDelegate(appDelegate)
{
}

void MenuController::attach(MainWindow& window)
{
    connect(&window, &MainWindow::openDatabaseRequested, this, &MenuController::openDatabase);
    connect(&window, &MainWindow::newDatabaseRequested, this, &MenuController::newDatabase);
    connect(&window, &MainWindow::printRequested, this, &MenuController::printAction);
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
