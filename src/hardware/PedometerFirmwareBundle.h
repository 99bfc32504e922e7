#pragma once

#include "KYTSUFFile.h"

#include <QString>

#include <memory>
#include <optional>

class PedometerFirmwareBundle;
using PedometerFirmwareBundlePtr = std::shared_ptr<PedometerFirmwareBundle>;

// The Velko pedometer firmware image the over-the-air update sends. Only `currentFirmware`
// makes one.
class PedometerFirmwareBundle {
public:
    // The image in the firmware resources folder; nothing, with the reason in the log, when the
    // file is not there or is no Intel HEX image (a record whose checksum fails, no end record).
    static PedometerFirmwareBundlePtr currentFirmware();

    QString version() const { return m_version; }
    // The image file's path.
    QString bundle() const { return m_bundle; }
    std::optional<QString> changeLog() const { return m_changeLog; }
    // The image as the hub framework takes it; nothing when the file can no longer be read.
    std::optional<KYTSUFFile> sufFile() const;

private:
    PedometerFirmwareBundle(QString version, QString bundle)
        : m_version(std::move(version)), m_bundle(std::move(bundle))
    {
    }

    QString m_version;
    QString m_bundle;
    std::optional<QString> m_changeLog;
};
