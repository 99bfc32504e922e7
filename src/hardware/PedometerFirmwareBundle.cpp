#include "PedometerFirmwareBundle.h"

#include "FirmwareResources.h"

#include "SystemLog.h"

#include <QFileInfo>

namespace {
// The set-up screen asks at every reading of an old pedometer: the log says once per run that
// the image is missing, and again after it was found and went missing once more.
bool g_toldMissing = false;
}

PedometerFirmwareBundlePtr PedometerFirmwareBundle::currentFirmware()
{
    const QString path = FirmwareResources::pedometerImagePath();
    if (!QFileInfo(path).isFile()) {
        if (!g_toldMissing)
            SystemLog::write(QStringLiteral("Pedometer firmware not found: %1").arg(path));
        g_toldMissing = true;
        return nullptr;
    }
    g_toldMissing = false;
    return PedometerFirmwareBundlePtr(new PedometerFirmwareBundle(QStringLiteral("2.04a02"), path));
}

std::optional<KYTSUFFile> PedometerFirmwareBundle::sufFile() const
{
    return KYTSUFFile::sufFromFilePath(m_bundle);
}
