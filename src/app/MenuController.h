#pragma once

#include <QObject>

class AppDelegate;
class MainWindow;

// The commands of the application menu. Each hands over to the application delegate or to the
// database file dialogs; the menu holds no data of its own.
class MenuController : public QObject {
    Q_OBJECT
public:
    explicit MenuController(AppDelegate& appDelegate, QObject* parent = nullptr);

    // Connects the window's File menu to the commands.
    void attach(MainWindow& window);

    void newDatabase();
    void openDatabase();
    void printAction();

private:
    AppDelegate& m_appDelegate;
};
