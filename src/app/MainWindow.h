#pragma once

#include "MainWindowView.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>

class GuardedTabBar;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class TabGuard;

// The one main window: the class tree on the left, the four tabs on the right, and the File
// menu. It only shows; the application delegate decides.
class MainWindow : public QMainWindow, public MainWindowView {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Supplies the guard that selectTab asks. The pointer for it starts as null, so a guard has to
    // be set before one can refuse a switch.
    void setTabGuard(TabGuard* guard);

    QWidget* treePane() const { return m_treePane; }
    GuardedTabBar* tabBar() const { return m_tabBar; }
    QStackedWidget* pages() const { return m_pages; }
    QSplitter* splitter() const { return m_splitter; }
    QLabel* betaLabel() const { return m_betaLabel; }
    QLabel* logoImageView() const { return m_logoImageView; }
    // The height of the logo at the window's top, in device-independent pixels.
    static constexpr int kLogoHeight = 48;
    // The program's logo at that height.
    static QPixmap logoPixmap(qreal devicePixelRatio);
    int tabCount() const;
    int currentTab() const;

    // The File menu's items, named after what they do.
    QAction* databaseMenuItem() const { return m_databaseItem; }
    QAction* openDatabaseItem() const { return m_openItem; }
    QAction* newDatabaseItem() const { return m_newItem; }
    QAction* printMenuItem() const { return m_printItem; }
    QAction* importStudentMenuItem() const { return m_importItem; }
    QAction* exportDatabaseItem() const { return m_exportItem; }
    QAction* showDatabasePathItem() const { return m_showPathItem; }
    QAction* showDatabaseInFileManagerItem() const { return m_revealItem; }
    QAction* clearDataItem() const { return m_clearDataItem; }
    QAction* resetHubItem() const { return m_resetHubItem; }
    QAction* quitItem() const { return m_quitItem; }
    QAction* preferencesItem() const { return m_preferencesItem; }
    QAction* selectDateRangeItem() const { return m_dateRangeItem; }
    QAction* aboutItem() const { return m_aboutItem; }
    // The maker's web pages, in the Help menu's order: home, fitness equipment, curriculum,
    // PE, new products, software help.
    QList<QAction*> webPageItems() const { return m_webPageItems; }
    // Lets the menu controller leave this menu out when it connects to aboutToShow, since
    // fileMenuAboutToShow already reports it.
    QMenu* fileMenu() const { return m_fileMenu; }

    static QStringList tabTitles();

    // MainWindowView
    void setTitle(const QString& title) override;
    void setTabPage(int index, QWidget* page) override;
    void setTabLabel(int index, const QString& label) override;
    QString tabLabel(int index) const override;
    void showTabUnguarded(int index) override;
    bool selectTab(int index) override;
    void setTreeView(QWidget* tree) override;
    void setDatabaseMenuTitle(const QString& title) override;
    void setPrintMenuEnabled(bool enabled) override;
    void setBetaText(const QString& text) override;
    // QWidget has a window() of its own, so without this override a call on a MainWindow would be
    // ambiguous between the two base classes.
    QWidget* window() override { return this; }

signals:
    void openDatabaseRequested();
    void newDatabaseRequested();
    void printRequested();
    void importClassListRequested();
    // The File menu is about to open; its items are validated.
    void fileMenuAboutToShow();
    void exportDatabaseRequested();

private:
    void buildFileMenu();
    void buildEditMenu();
    void buildReportsMenu();
    void buildHelpMenu();
    void onTabSelected(int index);

    TabGuard* m_guard = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_treePane = nullptr;
    GuardedTabBar* m_tabBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_betaLabel = nullptr;
    QLabel* m_logoImageView = nullptr;
    QAction* m_databaseItem = nullptr;
    QAction* m_openItem = nullptr;
    QAction* m_newItem = nullptr;
    QAction* m_printItem = nullptr;
    QAction* m_importItem = nullptr;
    QAction* m_exportItem = nullptr;
    QAction* m_showPathItem = nullptr;
    QAction* m_revealItem = nullptr;
    QAction* m_clearDataItem = nullptr;
    QAction* m_resetHubItem = nullptr;
    QAction* m_quitItem = nullptr;
    QAction* m_preferencesItem = nullptr;
    QAction* m_dateRangeItem = nullptr;
    QAction* m_aboutItem = nullptr;
    // The position in this list is the page index that the menu controller uses: the third entry,
    // index 2, opens the curriculum page. A new order here needs the same order in
    // MenuController::makerWebPagePaths.
    QList<QAction*> m_webPageItems;
    QMenu* m_fileMenu = nullptr;
};
