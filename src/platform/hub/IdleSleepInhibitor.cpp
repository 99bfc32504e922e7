/*
 * Hands out one inhibitor for the whole process: the installed one if there is one, otherwise a
 * desktop one built on first use.
 */
#include "IdleSleepInhibitor.h"

#include "DBusIdleSleepInhibitor.h"

#include <memory>

namespace {
IdleSleepInhibitor* g_installed = nullptr;
}

IdleSleepInhibitor& IdleSleepInhibitor::shared()
{
    if (g_installed)
        return *g_installed;
    static DBusIdleSleepInhibitor desktop;
    return desktop;
}

void IdleSleepInhibitor::setShared(IdleSleepInhibitor* inhibitor)
{
    g_installed = inhibitor;
}
