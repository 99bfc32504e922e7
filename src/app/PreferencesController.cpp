/*
 * Builds a window with a toolbar and one pane per toolbar item, and swaps panes inside the central
 * widget as items are triggered. The constructor makes the window and its actions, then the
 * mapping step asks the factories for panes and shows the first one found. Item and pane are tied
 * by object name, which both take from the item's identifier. Later switches resize the window by
 * the difference between the outgoing and incoming pane.
 */
#include "PreferencesController.h"

#include "AppManager.h"
#include "StandardDefaults.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "SystemLog.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

QList<PreferencesController::ToolbarItem> PreferencesController::standardToolbarItems()
{
    return {{QStringLiteral("GeneralPrefs"), QStringLiteral("PREFS_GENERAL")},
            {QStringLiteral("ReportsPrefs"), QStringLiteral("PREFS_REPORTS")}};
}

PreferencesController::PreferencesController(QMap<QString, PaneFactory> panes, QList<ToolbarItem> items,
                                             bool withoutWindow, QObject* parent)
    : QObject(parent), m_paneFactories(std::move(panes))
{
    // Overwrites whatever was stored, each time a controller is built, even one without a window.
    UserDefaults::shared().setValue(DefaultsKey::clearPedometerAfterReading,
                                    AppManager::shared().allowsClearingOfData());

    if (!withoutWindow) {
        auto* window = new QMainWindow;
        // Closing or keeping this window open has no say in whether the application quits with its
        // last window.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setWindowTitle(Strings::localized(QStringLiteral("PREFS_WINDOW_TITLE")));
        m_toolbar = new QToolBar(window);
        m_toolbar->setMovable(false);
        m_toolbar->setFloatable(false);
        m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Without this the user could hide the toolbar from its context menu and lose the way to
        // switch panes.
        m_toolbar->toggleViewAction()->setEnabled(false);
        window->addToolBar(Qt::TopToolBarArea, m_toolbar);
        window->setCentralWidget(new QWidget(window));
        new QVBoxLayout(window->centralWidget());
        window->centralWidget()->layout()->setContentsMargins(0, 0, 0, 0);
        auto* group = new QActionGroup(m_toolbar);
        group->setExclusive(true);
        for (const ToolbarItem& item : items) {
            QAction* action = m_toolbar->addAction(Strings::localized(item.titleKey));
            action->setObjectName(item.identifier);
            action->setCheckable(true);
            group->addAction(action);
            // Connected to triggered, which a user's click emits but setChecked() does not, so
            // checking an item in code cannot call back into the pane switch.
            connect(action, &QAction::triggered, this, [this, action] { showPreferencesFor(action); });
        }
        m_window = window;
    }
    // Needs the window, the toolbar and its actions in place, so it comes last.
    createToolbarItemsToViewControllerMapping();
}

PreferencesController::~PreferencesController()
{
    // The window has no parent, so it is deleted here, and the panes go with it as children of its
    // central widget. The pointer is null if the window is already gone, and deleting null does
    // nothing.
    delete m_window.data();
}

QList<QAction*> PreferencesController::toolbarItems() const
{
    return m_toolbar ? m_toolbar->actions() : QList<QAction*>();
}

void PreferencesController::createToolbarItemsToViewControllerMapping()
{
    m_viewControllers.clear();
    if (!m_window) {
        ConsoleOutput::write(QStringLiteral(
            "Varnix: A preferences controller cannot work without a window. Connect the window "
            "outlet to your preferences window."));
        return;
    }
    if (!m_toolbar) {
        ConsoleOutput::write(
            QStringLiteral("Varnix: A preferences controller cannot work without a toolbar."));
        return;
    }
    QAction* first = nullptr;
    for (QAction* item : m_toolbar->actions()) {
        if (!item->isVisible() || !item->isEnabled())
            continue;
        QWidget* pane = createViewControllerForToolbarItem(item);
        if (!pane) {
            // No pane of that name: the item has nothing to show.
            item->setVisible(false);
            continue;
        }
        m_viewControllers << pane;
        if (!first)
            first = item;
    }
    // The first item that produced a pane is the one shown at the start; with no panes at all the
    // window stays empty.
    if (first) {
        first->setChecked(true);
        showPreferencesFor(first);
    }
}

QWidget* PreferencesController::createViewControllerForToolbarItem(QAction* item)
{
    if (!item)
        return nullptr;
    const auto factory = m_paneFactories.constFind(item->objectName());
    // An empty std::function counts as no factory, since calling it would throw.
    if (factory == m_paneFactories.constEnd() || !*factory)
        return nullptr;
    QWidget* pane = (*factory)();
    if (!pane)
        return nullptr;
    pane->setObjectName(item->objectName());
    pane->setParent(m_window ? m_window->centralWidget() : nullptr);
    // An explicit hide keeps the pane out of sight when the window is shown, until its item is
    // chosen.
    pane->hide();
    return pane;
}

QWidget* PreferencesController::existingViewControllerForToolbarItem(QAction* item) const
{
    if (!item)
        return nullptr;
    // The first match wins, so two items sharing an identifier would both lead to the earlier
    // pane.
    for (QWidget* pane : m_viewControllers)
        if (pane->objectName() == item->objectName())
            return pane;
    return nullptr;
}

QSize PreferencesController::resizedKeepingTop(QSize window, QSize shownPane, QSize newPane)
{
    // For a window of 500x400, a shown pane of 480x300 and a new one of 480x350, the change is
    // 0x-50 and the result 500x450.
    const QSize change = shownPane - newPane;
    return window - change;
}

void PreferencesController::showPreferencesFor(QAction* item)
{
    QWidget* pane = existingViewControllerForToolbarItem(item);
    if (!pane || !m_window)
        return;
    QWidget* content = m_window->centralWidget();
    // Takes the largest of hint, minimum and present size in each dimension, so a pane without a
    // valid hint still keeps its own size.
    const QSize paneSize = pane->sizeHint().expandedTo(pane->minimumSize()).expandedTo(pane->size());
    QSize shown = content->size();
    // When the pane is already current, nothing is removed and the content area's size serves as
    // the shown size.
    if (m_currentViewController && m_currentViewController != pane) {
        shown = m_currentViewController->size();
        content->layout()->removeWidget(m_currentViewController);
        m_currentViewController->hide();
    }
    // The frame keeps its top-left corner: the title bar and toolbar do not move, the bottom
    // edge follows the new pane.
    const QPoint topLeft = m_window->pos();
    // The first pane sets the window's size: the toolbar above the pane.
    const QSize size = m_currentViewController
                           ? resizedKeepingTop(m_window->size(), shown, paneSize)
                           : QSize(qMax(paneSize.width(), m_toolbar->sizeHint().width()),
                                   paneSize.height() + m_toolbar->sizeHint().height());
    content->layout()->addWidget(pane);
    pane->show();
    // Lifts any earlier minimum so the window can shrink to a smaller pane; the next line still
    // respects the layout's own minimum.
    m_window->setMinimumSize(0, 0);
    m_window->resize(size.expandedTo(m_window->minimumSizeHint()));
    m_window->move(topLeft);
    // Set only after the size is worked out, because a null value above marks the first pane.
    m_currentViewController = pane;
    if (item)
        item->setChecked(true);
}

void PreferencesController::showPreferencesWindow()
{
    if (!m_window)
        return;
    // The window is centred again on every call, within the screen area left free by system bars;
    // with no screen it stays where it was.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
