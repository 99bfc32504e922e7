#include "GuardedTabBar.h"

#include "TabGuard.h"

#include <QMouseEvent>
#include <QSignalBlocker>

GuardedTabBar::GuardedTabBar(QWidget* parent) : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, &GuardedTabBar::onCurrentChanged);
}

bool GuardedTabBar::ask(int index)
{
    return !m_guard || m_guard->shouldSelectTab(index, tabText(index));
}

bool GuardedTabBar::requestIndex(int index)
{
    if (index < 0 || index >= count())
        return false;
    if (index == m_committed)
        return true;
    if (!ask(index))
        return false;
    m_approved = index;
    setCurrentIndex(index);
    return currentIndex() == index;
}

void GuardedTabBar::setIndexUnguarded(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    m_committed = currentIndex();
}

void GuardedTabBar::mousePressEvent(QMouseEvent* event)
{
    // A click is asked before the bar moves, so a refused tab never lights up.
    const int index = tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0 && index != m_committed) {
        if (!ask(index)) {
            event->accept();
            return;
        }
        m_approved = index;
    }
    QTabBar::mousePressEvent(event);
    m_approved = -1;
}

void GuardedTabBar::onCurrentChanged(int index)
{
    if (m_reverting)
        return;
    // The first tab added becomes current by itself: there is nothing to leave.
    if (index < 0 || m_committed < 0) {
        m_committed = index;
        if (index >= 0)
            emit tabSelected(index);
        return;
    }
    // Keys and the wheel move the bar first; those switches are asked here and undone when
    // refused.
    const bool approved = index == m_approved;
    m_approved = -1;
    if (!approved && index != m_committed && !ask(index)) {
        m_reverting = true;
        setCurrentIndex(m_committed);
        m_reverting = false;
        return;
    }
    m_committed = index;
    emit tabSelected(index);
}
