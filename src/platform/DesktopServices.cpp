/*
 * Hands out the one desktop service, an installed replacement before the built-in Qt one, and
 * builds the answer that reports a refused request in an alert.
 */
#include "DesktopServices.h"

#include "AlertPresenter.h"
#include "QtDesktopServices.h"

namespace {
DesktopServices* g_installed = nullptr;
}

DesktopServices& DesktopServices::shared()
{
    if (g_installed)
        return *g_installed;
    static QtDesktopServices desktop;
    return desktop;
}

void DesktopServices::setShared(DesktopServices* services)
{
    g_installed = services;
}

DesktopServices::Answer DesktopServices::alertWhenRefused(const QString& messageText, const QString& informativeText)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = messageText;
    alert.informativeText = informativeText;
    alert.selectableText = true;
    // The alert is captured by value because the answer may run after this call has returned.
    return [alert](bool taken) {
        if (!taken)
            AlertPresenter::shared().runModal(alert);
    };
}
