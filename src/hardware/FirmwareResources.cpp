/*
 * Joins fixed firmware file names to one process-wide folder, worked out at each call so that
 * setFolder affects the next path asked for.
 */
#include "FirmwareResources.h"

#include "FileManagement.h"

#include <QDir>

namespace {
QString g_folder;
}

QString FirmwareResources::folder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    // filePath only joins the names, so the folder need not exist.
    return QDir(FileManagement::appSupportDirectoryPath()).filePath(QStringLiteral("ZoppResources"));
}

void FirmwareResources::setFolder(const QString& folder)
{
    g_folder = folder;
}

QString FirmwareResources::hubArchivePath()
{
    return QDir(folder()).filePath(QStringLiteral("ZoppFirmware/Zopp-N 5.4.34-Firmware-R1.zip"));
}

QString FirmwareResources::pedometerImagePath()
{
    return QDir(folder()).filePath(QStringLiteral("PedometerFirmware/pedo_ant_s310_204a02.hex"));
}
