#pragma once

#include <QString>

class QWidget;

// The main window as the application delegate drives it, so start-up and the tab rules run in
// tests without a window.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual void setTitle(const QString& title) = 0;
    // Places a tab's page; nothing leaves the page as it is.
    virtual void setTabPage(int index, QWidget* page) = 0;
    virtual void setTabLabel(int index, const QString& label) = 0;
    virtual QString tabLabel(int index) const = 0;
    // Shows a tab without asking the guard or running its set-up (start-up only).
    virtual void showTabUnguarded(int index) = 0;
    // Switches as the user would, through the guard; false when the guard refused.
    virtual bool selectTab(int index) = 0;
    virtual void setTreeView(QWidget* tree) = 0;

    virtual void setDatabaseMenuTitle(const QString& title) = 0;
    virtual void setPrintMenuEnabled(bool enabled) = 0;
    // The beta label; hidden when `text` is empty.
    virtual void setBetaText(const QString& text) = 0;

    // The window that sheets and panels belong to.
    virtual QWidget* window() = 0;
};
