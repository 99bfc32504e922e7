/*
 * Builds folder paths on top of StandardPlaces: documents and library are the plain folders with
 * redundant separators removed, while caches and application support get the identifier from
 * Diagnostics appended, which gives the program its own subfolder.
 */
#include "FileManagement.h"

#include "Diagnostics.h"
#include "StandardPlaces.h"

#include <QDir>
#include <QFileInfo>

QString FileManagement::documentDirectoryPath()
{
    return QDir::cleanPath(StandardPlaces::documents());
}

QString FileManagement::libraryDirectoryPath()
{
    return QDir::cleanPath(StandardPlaces::library());
}

QString FileManagement::cachesDirectoryPath()
{
    return QDir(StandardPlaces::caches()).filePath(Diagnostics::appIdentifer());
}

QString FileManagement::appSupportDirectoryPath()
{
    return QDir(StandardPlaces::appSupport()).filePath(Diagnostics::appIdentifer());
}

bool FileManagement::addSkipBackupAttributeToItemAtPath(const QString& path)
{
    return QFileInfo::exists(path);
}
