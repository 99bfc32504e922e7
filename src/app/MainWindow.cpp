/*
 * Builds the window's panes, tabs and menus, and keeps the tab bar and the page stack on the same
 * index. A switch by click, key or code goes to the tab bar, which asks the guard; once allowed,
 * its tabSelected signal moves the page stack, and then the guard hears of it. Start-up can bypass
 * that path, in which case the page is moved by hand. Menu items either emit a signal of the
 * window, act on it directly, or are handed out through accessors for others to connect.
 */
#include "MainWindow.h"

#include "GuardedTabBar.h"
#include "MainSplitViewDelegate.h"
#include "StandardDefaults.h"
#include "Strings.h"
#include "TabGuard.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_treePane = new QWidget(m_splitter);
    auto* treeLayout = new QVBoxLayout(m_treePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);

    auto* right = new QWidget(m_splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_tabBar = new GuardedTabBar(right);
    m_tabBar->setDrawBase(true);
    m_tabBar->setExpanding(false);
    m_pages = new QStackedWidget(right);
    // Tab and page are added in pairs, so one index serves both. The empty widgets hold the places
    // until setTabPage() replaces them. The first tab becomes current during this loop, before
    // tabSelected is connected and before there is a guard, so nothing is asked or reported.
    for (const QString& title : tabTitles()) {
        m_tabBar->addTab(Strings::localized(title));
        m_pages->addWidget(new QWidget);
    }
    m_betaLabel = new QLabel(right);
    m_betaLabel->hide();
    // The program's logo at the window's top, to the right of the tabs, where the bar has room.
    m_logoImageView = new QLabel(right);
    m_logoImageView->setObjectName(QStringLiteral("logoImageView"));
    m_logoImageView->setPixmap(logoPixmap(devicePixelRatioF()));
    m_logoImageView->setContentsMargins(8, 4, 8, 4);
    // Drawn on a clear background, whatever the style fills labels with.
    QPalette logoPalette = m_logoImageView->palette();
    logoPalette.setColor(QPalette::Window, Qt::transparent);
    m_logoImageView->setPalette(logoPalette);
    m_logoImageView->setAutoFillBackground(true);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_tabBar, 1, Qt::AlignBottom);
    top->addWidget(m_logoImageView, 0, Qt::AlignRight | Qt::AlignVCenter);
    rightLayout->addLayout(top);
    rightLayout->addWidget(m_pages, 1);
    rightLayout->addWidget(m_betaLabel);
    connect(m_tabBar, &GuardedTabBar::tabSelected, this, &MainWindow::onTabSelected);

    // The keyboard's tab switching, which the tab bar alone does not offer.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // The remainder wraps the last tab to the first: with four tabs, 3 gives (3 + 1) % 4 = 0. The
    // guard can still refuse the switch.
    connect(next, &QShortcut::activated, this,
            [this] { selectTab((currentTab() + 1) % tabCount()); });
    // Qt reports Tab pressed with Shift as Key_Backtab, so the sequence names that key.
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    // Adding tabCount() - 1 steps back without going negative: from tab 0 of four, (0 + 3) % 4 =
    // 3.
    connect(previous, &QShortcut::activated, this,
            [this] { selectTab((currentTab() + tabCount() - 1) % tabCount()); });

    // Adding in this order fixes the tree as pane 0 and the tabs as pane 1, which the stretch
    // factor, the divider limits and the sizes below rely on.
    m_splitter->addWidget(m_treePane);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(1, 1);
    MainSplitViewDelegate::apply(m_splitter);
    // The two widths add up to the 1100 of the resize below.
    m_splitter->setSizes({260, 840});
    setCentralWidget(m_splitter);
    buildFileMenu();
    buildEditMenu();
    buildReportsMenu();
    buildHelpMenu();
    resize(1100, 720);
}

QPixmap MainWindow::logoPixmap(qreal devicePixelRatio)
{
    // An image that cannot be loaded is null; the empty pixmap then leaves the logo label blank.
    const QImage logo(StandardDefaults::logoResource());
    if (logo.isNull())
        return QPixmap();
    // Scaled in physical pixels, then marked with the ratio so it is laid out at kLogoHeight. At a
    // ratio of 2 the image is 96 pixels high and still takes up 48.
    QPixmap pixmap = QPixmap::fromImage(
        logo.scaledToHeight(qRound(kLogoHeight * devicePixelRatio), Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QStringList MainWindow::tabTitles()
{
    // The position in this list is the tab index used throughout, so reordering it changes what
    // every index passed to the window means. The texts are lookup keys; the constructor localizes
    // them for display.
    return {QStringLiteral("Class Setup"), QStringLiteral("Upload Pedometer Data"),
            QStringLiteral("Pedometer Setup"), QStringLiteral("Reports")};
}

void MainWindow::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(Strings::localized(QStringLiteral("MENU_FILE")));
    m_fileMenu = file;
    // Blank until setDatabaseMenuTitle() fills it in.
    m_databaseItem = file->addAction(QString());
    // The item only names the open file.
    m_databaseItem->setEnabled(false);
    file->addSeparator();
    m_openItem = file->addAction(Strings::localized(QStringLiteral("MENU_OPEN_DATABASE")));
    m_openItem->setShortcut(QKeySequence::Open);
    m_newItem = file->addAction(Strings::localized(QStringLiteral("MENU_NEW_DATABASE")));
    m_newItem->setShortcut(QKeySequence::New);
    file->addSeparator();
    // A class list goes into the selected class; the menu controller keeps the item's state.
    m_importItem = file->addAction(Strings::localized(QStringLiteral("MENU_IMPORT_CLASS_LIST")));
    m_importItem->setEnabled(false);
    connect(m_importItem, &QAction::triggered, this, &MainWindow::importClassListRequested);
    connect(file, &QMenu::aboutToShow, this, &MainWindow::fileMenuAboutToShow);
    // Enabled by the menu's controller, which knows whether a database is open.
    m_exportItem = file->addAction(Strings::localized(QStringLiteral("MENU_EXPORT_DATABASE")));
    m_exportItem->setEnabled(false);
    connect(m_exportItem, &QAction::triggered, this, &MainWindow::exportDatabaseRequested);
    file->addSeparator();
    m_printItem = file->addAction(Strings::localized(QStringLiteral("MENU_PRINT")));
    m_printItem->setShortcut(QKeySequence::Print);
    m_printItem->setEnabled(false);
    connect(m_openItem, &QAction::triggered, this, &MainWindow::openDatabaseRequested);
    connect(m_newItem, &QAction::triggered, this, &MainWindow::newDatabaseRequested);
    connect(m_printItem, &QAction::triggered, this, &MainWindow::printRequested);

    file->addSeparator();
    // This item and the next have no connection here; whoever takes them from the accessors must
    // connect them.
    m_showPathItem = file->addAction(Strings::localized(QStringLiteral("MENU_SHOW_DATABASE_PATH")));
    m_revealItem =
        file->addAction(Strings::localized(QStringLiteral("MENU_SHOW_DATABASE_IN_FILE_MANAGER")));
    // Clearing pedometers is never allowed in this program, so the menu's rules keep this
    // item hidden; the hub reset does nothing at all and is never shown.
    m_clearDataItem = file->addAction(Strings::localized(QStringLiteral("MENU_CLEAR_DATA")));
    m_clearDataItem->setVisible(false);
    m_resetHubItem = file->addAction(Strings::localized(QStringLiteral("MENU_RESET_HUB")));
    m_resetHubItem->setVisible(false);
    file->addSeparator();
    m_quitItem = file->addAction(Strings::localized(QStringLiteral("MENU_QUIT")));
    m_quitItem->setShortcut(QKeySequence::Quit);
    m_quitItem->setMenuRole(QAction::QuitRole);
    // Closing the window quits too; both take the one shut-down path.
    connect(m_quitItem, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(Strings::localized(QStringLiteral("MENU_EDIT")));
    // Text fields and tables handle these keys themselves; the items send them to the widget
    // that has the focus, so the menu shows what the keyboard does.
    const struct {
        const char* key;
        QKeySequence::StandardKey shortcut;
        // Kept beside the standard shortcut because that may stand for several key sequences,
        // while the replayed event needs exactly one key.
        Qt::Key qtKey;
    } standard[] = {
        {"MENU_CUT", QKeySequence::Cut, Qt::Key_X},
        {"MENU_COPY", QKeySequence::Copy, Qt::Key_C},
        {"MENU_PASTE", QKeySequence::Paste, Qt::Key_V},
        {"MENU_SELECT_ALL", QKeySequence::SelectAll, Qt::Key_A},
    };
    for (const auto& item : standard) {
        QAction* action = edit->addAction(Strings::localized(QString::fromLatin1(item.key)));
        action->setShortcut(item.shortcut);
        // Keeps the shortcut from acting across the window: the menu displays it, but the real key
        // press is left to the focused widget.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Copied by value because the lambda outlives the local table.
        const Qt::Key key = item.qtKey;
        connect(action, &QAction::triggered, this, [key] {
            // Looked up when the item is triggered, since the focus moves between uses. With no
            // focused widget the item does nothing.
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return;
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
            // sendEvent() delivers before it returns and does not take ownership, so events on the
            // stack are fine here.
            QApplication::sendEvent(focus, &press);
            QApplication::sendEvent(focus, &release);
        });
    }
    edit->addSeparator();
    m_preferencesItem = edit->addAction(Strings::localized(QStringLiteral("MENU_PREFERENCES")));
    // Most Linux desktops bind no key to the standard Preferences shortcut.
    m_preferencesItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_preferencesItem->setMenuRole(QAction::PreferencesRole);
}

void MainWindow::buildReportsMenu()
{
    QMenu* reports = menuBar()->addMenu(Strings::localized(QStringLiteral("MENU_REPORTS")));
    m_dateRangeItem = reports->addAction(Strings::localized(QStringLiteral("MENU_SELECT_DATE_RANGE")));
    m_dateRangeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
}

void MainWindow::buildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(Strings::localized(QStringLiteral("MENU_HELP")));
    // Items are appended in this order, so a key inserted in the middle shifts the positions of
    // those after it in webPageItems().
    for (const char* key : {"MENU_WEB_HOME", "MENU_WEB_FITNESS", "MENU_WEB_CURRICULUM", "MENU_WEB_PE",
                            "MENU_WEB_NEW_PRODUCTS", "MENU_WEB_SOFTWARE_HELP"})
        m_webPageItems << help->addAction(Strings::localized(QString::fromLatin1(key)));
    help->addSeparator();
    m_aboutItem = help->addAction(Strings::localized(QStringLiteral("MENU_ABOUT")));
    m_aboutItem->setMenuRole(QAction::AboutRole);
}

void MainWindow::setTabGuard(TabGuard* guard)
{
    // Both copies must change together: the bar asks the guard before a switch, the window tells
    // it afterwards. With null, every valid switch is allowed and the pages still follow.
    m_guard = guard;
    m_tabBar->setGuard(guard);
}

int MainWindow::tabCount() const
{
    return m_tabBar->count();
}

int MainWindow::currentTab() const
{
    // The committed index, not the bar's current one: a key press moves the bar before the guard
    // is asked, and until it agrees the old tab still counts.
    return m_tabBar->committedIndex();
}

void MainWindow::onTabSelected(int index)
{
    // The page changes first, so the guard's didSelectTab() finds the new page already current.
    m_pages->setCurrentIndex(index);
    if (m_guard)
        m_guard->didSelectTab(index);
}

void MainWindow::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void MainWindow::setTabPage(int index, QWidget* page)
{
    // A missing page or an index outside the stack leaves everything as it was. The page must not
    // be the one already at that index, because the old widget is deleted below.
    if (!page || index < 0 || index >= m_pages->count())
        return;
    QWidget* old = m_pages->widget(index);
    // Read before the stack changes, since inserting and removing pages shifts its current index.
    const bool wasCurrent = m_pages->currentIndex() == index;
    // Inserting before removing moves the old page up by one: for index 1 of four, the new page
    // sits at 1 and the old at 2 until it is removed, and the later pages end where they began.
    m_pages->insertWidget(index, page);
    m_pages->removeWidget(old);
    // removeWidget() only takes the page out of the stack, so it is deleted separately, once
    // control is back in the event loop.
    old->deleteLater();
    if (wasCurrent)
        m_pages->setCurrentIndex(index);
}

void MainWindow::setTabLabel(int index, const QString& label)
{
    m_tabBar->setTabText(index, label);
}

QString MainWindow::tabLabel(int index) const
{
    return m_tabBar->tabText(index);
}

void MainWindow::showTabUnguarded(int index)
{
    m_tabBar->setIndexUnguarded(index);
    // The bar's signals were blocked, so onTabSelected() did not run and the page must be moved
    // here; the guard is not told. Reading the index back keeps both in step even if the bar
    // ignored an invalid one.
    m_pages->setCurrentIndex(m_tabBar->committedIndex());
}

bool MainWindow::selectTab(int index)
{
    // On an allowed switch the page has already followed when this returns. Asking for the current
    // tab gives true without consulting the guard, and an index out of range gives false.
    return m_tabBar->requestIndex(index);
}

void MainWindow::setTreeView(QWidget* tree)
{
    if (!tree)
        return;
    // Adds to the pane without removing an earlier tree, so a second call would place another
    // below the first.
    m_treePane->layout()->addWidget(tree);
}

void MainWindow::setDatabaseMenuTitle(const QString& title)
{
    m_databaseItem->setText(title);
}

void MainWindow::setPrintMenuEnabled(bool enabled)
{
    m_printItem->setEnabled(enabled);
}

void MainWindow::setBetaText(const QString& text)
{
    m_betaLabel->setText(text);
    // Hidden when empty, so the label takes no room under the pages.
    m_betaLabel->setVisible(!text.isEmpty());
}
