/*
 * Keeps the program-wide alert presenter and parent window, neither of them owned; without an
 * installed presenter, shared() builds a Qt one on first use.
 */
#include "AlertPresenter.h"

#include "QtAlertPresenter.h"

#include <QPointer>
#include <QWidget>

namespace {
AlertPresenter* g_installed = nullptr;
// Becomes null by itself when the window is destroyed, so parentWindow() can return null.
QPointer<QWidget> g_parent;
}

AlertPresenter& AlertPresenter::shared()
{
    if (g_installed)
        return *g_installed;
    static QtAlertPresenter qtPresenter;
    return qtPresenter;
}

void AlertPresenter::setShared(AlertPresenter* presenter)
{
    g_installed = presenter;
}

void AlertPresenter::setParentWindow(QWidget* window)
{
    g_parent = window;
}

QWidget* AlertPresenter::parentWindow()
{
    return g_parent.data();
}
