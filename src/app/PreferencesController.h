#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QToolBar;
class QWidget;

// The preferences window: a toolbar whose items each show one pane. A pane is found by the
// item's identifier, as the platform found the pane's interface file by that name; an item
// whose identifier names no pane is left out.
class PreferencesController : public QObject {
    Q_OBJECT
public:
    using PaneFactory = std::function<QWidget*()>;
    struct ToolbarItem {
        QString identifier;
        QString titleKey;
    };

    // The window's items in toolbar order: "GeneralPrefs", then "ReportsPrefs".
    static QList<ToolbarItem> standardToolbarItems();

    // Builds the window (unless `withoutWindow`, for the log line of a controller without one),
    // forces "clearPedometerAfterReading" to the allowed-clearing flag, and maps the toolbar.
    explicit PreferencesController(QMap<QString, PaneFactory> panes,
                                   QList<ToolbarItem> items = standardToolbarItems(),
                                   bool withoutWindow = false, QObject* parent = nullptr);
    ~PreferencesController() override;

    void showPreferencesWindow();
    void showPreferencesFor(QAction* item);

    void createToolbarItemsToViewControllerMapping();
    QWidget* createViewControllerForToolbarItem(QAction* item);
    QWidget* existingViewControllerForToolbarItem(QAction* item) const;

    QMainWindow* window() const { return m_window; }
    QToolBar* toolbar() const { return m_toolbar; }
    const QList<QWidget*>& viewControllers() const { return m_viewControllers; }
    QWidget* currentViewController() const { return m_currentViewController; }
    QList<QAction*> toolbarItems() const;

    // The window's new height when a pane of `newPane` height replaces one of `shownPane`
    // height: the title bar and toolbar stay where they are and the bottom edge moves.
    static QSize resizedKeepingTop(QSize window, QSize shownPane, QSize newPane);

private:
    QMap<QString, PaneFactory> m_paneFactories;
    QPointer<QMainWindow> m_window;
    QToolBar* m_toolbar = nullptr;
    QList<QWidget*> m_viewControllers;
    QWidget* m_currentViewController = nullptr;
    QAction* m_currentToolbarItem = nullptr;
};
