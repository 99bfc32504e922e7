/*
 * Looks up the account of the process's real user id, unless an override is set, and falls back to
 * the environment for a missing login name.
 */
#include "SystemUserInfo.h"

#include <QtGlobal>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {
std::optional<SystemUserInfo::User> overridden;
}

SystemUserInfo::User SystemUserInfo::current()
{
    if (overridden)
        return *overridden;

    User user;
    // sysconf gives -1 when it names no limit, hence the 16384-byte fallback.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd record;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found) {
        user.loginName = QString::fromLocal8Bit(found->pw_name);
        user.fullName = fullNameFromGecos(QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : ""),
                                          user.loginName);
    }
    // LOGNAME counts only when USER is unset; a USER set to nothing still yields an empty name.
    if (user.loginName.isEmpty())
        user.loginName = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return user;
}

void SystemUserInfo::setOverride(std::optional<User> user)
{
    overridden = std::move(user);
}

QString SystemUserInfo::fullNameFromGecos(const QString& gecos, const QString& loginName)
{
    // For the login "ann", "& Lee,Room 4" is cut to "& Lee" and becomes "Ann Lee".
    QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    // An "&" in the name field stands for the login name with a capital first letter.
    if (name.contains(QLatin1Char('&')) && !loginName.isEmpty()) {
        QString capitalised = loginName;
        capitalised[0] = capitalised[0].toUpper();
        name.replace(QLatin1Char('&'), capitalised);
    }
    return name;
}
