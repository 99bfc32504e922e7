#include "PedometerFirmwareBundle.h"

#include "FirmwareResources.h"

#include <QFileInfo>

PedometerFirmwareBundlePtr PedometerFirmwareBundle::currentFirmware()
{
    const QString path = FirmwareResources::pedometerImagePath();
    if (!QFileInfo(path).isFile())
        return nullptr;
    return PedometerFirmwareBundlePtr(new PedometerFirmwareBundle(QStringLiteral("2.04a02"), path));
}

std::optional<KYTSUFFile> PedometerFirmwareBundle::sufFile() const
{
    return KYTSUFFile::sufFromFilePath(m_bundle);
}
