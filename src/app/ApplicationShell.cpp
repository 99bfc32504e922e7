/*
 * Joins the delegate, window and menu controller by plain pointers, then drives start-up through
 * them. The members are built in the order delegate, window, menu, and destroyed in reverse, so
 * the destructor first cuts the pointers that would otherwise outlive their targets. launch()
 * fixes the order of the start-up calls, and describeWindow() reads the resulting state back as
 * text.
 */
#include "ApplicationShell.h"

#include "AlertPresenter.h"
#include "GuardedTabBar.h"

#include <QCoreApplication>
#include <QSplitter>

ApplicationShell::ApplicationShell(ShellParts parts) : m_appDelegate(parts), m_menu(m_appDelegate)
{
    m_window.setTabGuard(&m_appDelegate);
    m_appDelegate.setWindow(&m_window);
    m_menu.attach(m_window);
    AlertPresenter::setParentWindow(&m_window);
    // With the delegate as receiver, Qt drops this connection when the delegate is destroyed.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     &m_appDelegate, &AppDelegate::applicationWillTerminate);
}

ApplicationShell::~ApplicationShell()
{
    AlertPresenter::setParentWindow(nullptr);
    m_window.setTabGuard(nullptr);
    // The window goes before the delegate: what its pages report while they are taken down
    // (a report that stops reading, say) must not reach the half-destroyed window.
    m_appDelegate.setWindow(nullptr);
}

void ApplicationShell::launch(const QStringList& filesToOpen)
{
    m_appDelegate.applicationWillFinishLaunching();
    m_window.show();
    m_appDelegate.applicationDidFinishLaunching();
    // Files come last, so opening them finds both start-up steps done and the window shown.
    m_appDelegate.applicationOpenFiles(filesToOpen);
}

QStringList ApplicationShell::describeWindow() const
{
    QStringList tabs;
    for (int i = 0; i < m_window.tabCount(); ++i)
        tabs << m_window.tabLabel(i);
    return {
        QStringLiteral("Window: %1").arg(m_window.windowTitle()),
        QStringLiteral("Tabs: %1").arg(tabs.join(QStringLiteral(" | "))),
        QStringLiteral("Tree pane: %1, %2 wide")
            .arg(m_window.treePane()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
            .arg(m_window.treePane()->width()),
        QStringLiteral("Menu: %1").arg(m_appDelegate.databaseMenuTitle()),
    };
}
