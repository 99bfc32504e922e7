#pragma once

#include <QString>

// The user's standard folders as the program uses them.
class FileManagement {
public:
    static QString documentDirectoryPath();
    static QString libraryDirectoryPath();
    // The cache folder with the application's identifier as its last component; not created.
    static QString cachesDirectoryPath();
    static QString appSupportDirectoryPath();
    // Keeps a file out of backups. Linux desktops have no such flag, so this only reports
    // whether the file exists.
    static bool addSkipBackupAttributeToItemAtPath(const QString& path);
};
