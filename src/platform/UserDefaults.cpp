/*
 * Returns the installed preferences store, or a QSettingsUserDefaults built on first use when none
 * is set.
 */
#include "UserDefaults.h"

#include "QSettingsUserDefaults.h"

namespace {
UserDefaults* g_installed = nullptr;
}

UserDefaults& UserDefaults::shared()
{
    if (g_installed)
        return *g_installed;
    static QSettingsUserDefaults settings;
    return settings;
}

void UserDefaults::setShared(UserDefaults* defaults)
{
    g_installed = defaults;
}
