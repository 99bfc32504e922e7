#pragma once

#include <QString>

// What the program knows of itself and of the system it runs on.
class Diagnostics {
public:
    static QString appName();
    static QString appBundleName();
    static QString appVersion();
    static QString appBuild();
    static QString appIdentifer();
    // The value of one of the information keys ("CFBundleName", ...), or nothing.
    static QString fromBundleInfoDictWithInfo(const QString& key);
    static QString systemVersion();
    // Whether the system is at least `version` (major.minor as a float).
    static bool OSVerison(double version);

    // The version rule on its own, for any (major, minor, patch).
    static QString versionText(int major, int minor, int patch);
};
