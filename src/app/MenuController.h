#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>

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
    // The class-list import into the selected class.
    void importClassList();
    void importStudentsFromExcelFile(const QString& path);
    // The import item is enabled only with a selected class and an open database.
    bool importClassListEnabled() const;
    void updateImportItem();

private:
    AppDelegate& m_appDelegate;
    QPointer<QAction> m_importItem;
};
