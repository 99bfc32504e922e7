#pragma once

#include <QString>

#include <memory>

// A hub firmware archive.
class KYTFirmwareBundle {
public:
    // Nothing when the file cannot be read. The version is the dotted number in the file's
    // name ("Zopp-N 5.4.34-Firmware-R1.zip" gives "5.4.34"), empty when it has none.
    static std::shared_ptr<KYTFirmwareBundle> initWithZipFile(const QString& path);

    QString version() const { return m_version; }
    QString path() const { return m_path; }

private:
    KYTFirmwareBundle(QString path, QString version)
        : m_path(std::move(path)), m_version(std::move(version))
    {
    }
    QString m_path;
    QString m_version;
};
