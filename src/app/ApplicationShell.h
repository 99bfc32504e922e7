#pragma once

#include "AppDelegate.h"
#include "MainWindow.h"
#include "MenuController.h"

#include <QStringList>

// The objects the program runs on for its whole life, wired as the main window expects, and the
// launch sequence the platform would otherwise drive.
class ApplicationShell {
public:
    explicit ApplicationShell(ShellParts parts = {});
    ~ApplicationShell();

    // Both start-up steps, with the window shown between them, then the files given to open.
    void launch(const QStringList& filesToOpen);
    // One line each for the window title, the tabs, the tree pane (with its width) and the menu.
    QStringList describeWindow() const;

    AppDelegate& appDelegate() { return m_appDelegate; }
    MainWindow& window() { return m_window; }
    MenuController& menu() { return m_menu; }

private:
    AppDelegate m_appDelegate;
    MainWindow m_window;
    MenuController m_menu;
};
