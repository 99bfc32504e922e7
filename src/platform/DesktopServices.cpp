/*
 * Hands out the installed desktop services, or a Qt-backed instance built on first use when none
 * is installed.
 */
#include "DesktopServices.h"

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
