#pragma once

#include <QTabBar>

class TabGuard;

// A tab bar whose every switch (click, keys, wheel, code) is asked of the guard first; a refused
// switch leaves the current tab as it was and tells nobody of a change.
class GuardedTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit GuardedTabBar(QWidget* parent = nullptr);

    void setGuard(TabGuard* guard) { m_guard = guard; }
    // Switches through the guard; false when it refused.
    bool requestIndex(int index);
    // Switches without asking and without telling (start-up).
    void setIndexUnguarded(int index);
    int committedIndex() const { return m_committed; }

signals:
    // A switch the guard allowed: the page may follow.
    void tabSelected(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onCurrentChanged(int index);
    bool ask(int index);

    TabGuard* m_guard = nullptr;
    int m_committed = -1;
    int m_approved = -1;
    bool m_reverting = false;
};
