/*
 * Answers questions about the program from constants in AppInfo and about the system from
 * QSysInfo. The name, version and identifier getters all go through one key lookup, so a value is
 * mapped in a single place.
 */
#include "Diagnostics.h"

#include "AppInfo.h"

#include <QStringList>
#include <QSysInfo>
#include <QVersionNumber>


QString Diagnostics::fromBundleInfoDictWithInfo(const QString& key)
{
    if (key == QLatin1String("CFBundleName"))
        return QString::fromUtf8(AppInfo::kBundleName);
    if (key == QLatin1String("CFBundleDisplayName"))
        return QString::fromUtf8(AppInfo::kBundleDisplayName);
    if (key == QLatin1String("CFBundleShortVersionString"))
        return QString::fromUtf8(AppInfo::kShortVersion);
    if (key == QLatin1String("CFBundleVersion"))
        return QString::fromUtf8(AppInfo::kBuildVersion);
    if (key == QLatin1String("CFBundleIdentifier"))
        return QString::fromUtf8(AppInfo::kBundleIdentifier);
    return QString();
}

QString Diagnostics::appName()
{
    const QString display = fromBundleInfoDictWithInfo(QStringLiteral("CFBundleDisplayName"));
    // An empty display name falls back to the bundle name.
    return display.isEmpty() ? appBundleName() : display;
}

QString Diagnostics::appBundleName()
{
    return fromBundleInfoDictWithInfo(QStringLiteral("CFBundleName"));
}

QString Diagnostics::appVersion()
{
    return fromBundleInfoDictWithInfo(QStringLiteral("CFBundleShortVersionString"));
}

QString Diagnostics::appBuild()
{
    return fromBundleInfoDictWithInfo(QStringLiteral("CFBundleVersion"));
}

QString Diagnostics::appIdentifer()
{
    return fromBundleInfoDictWithInfo(QStringLiteral("CFBundleIdentifier"));
}

QString Diagnostics::versionText(int major, int minor, int patch)
{
    // A patch of 0 or less is left out: (12, 5, 0) gives "12.5", (12, 5, 1) gives "12.5.1".
    if (patch < 1)
        return QStringLiteral("%1.%2").arg(major).arg(minor);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

QString Diagnostics::systemVersion()
{
    // The distribution's version ("12", "22.04", "12.5"); parts that are missing count as 0.
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    // The segments are numbers, so a leading zero is lost: "22.04" comes out as "22.4".
    return versionText(version.majorVersion(), version.minorVersion(), version.microVersion());
}

bool Diagnostics::OSVerison(double version)
{
    // The digits after the point, as the shortest text of the float shows them, are the minor part.
    const QStringList parts = QString::number(version).split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    // A whole number has no second part: 12.0 prints as "12", value(1) is then empty and the minor
    // becomes 0.
    const int minor = parts.value(1).toInt();
    const QVersionNumber system = QVersionNumber::fromString(QSysInfo::productVersion());
    // Both sides get exactly two segments, because QVersionNumber ranks 12 below 12.0; a system
    // reporting just "12" thus still satisfies 12.0.
    return QVersionNumber(system.majorVersion(), system.minorVersion()) >= QVersionNumber(major, minor);
}
