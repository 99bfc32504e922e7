#pragma once

#include <QString>

#include <memory>

// A hub firmware archive.
class KYTFirmwareBundle {
public:
    // The most entries and unpacked bytes an archive may hold; the vendor's hold a few files
    // of a few megabytes.
    static constexpr qint64 maxEntries = 1000;
    static constexpr qint64 maxUnpackedBytes = 64 * 1024 * 1024;

    // Nothing, with the reason in the log, unless the path names a regular, readable zip file of
    // at most maxEntries entries and maxUnpackedBytes unpacked (as its table of contents says,
    // before anything is unpacked), whose entries all stay inside the folder they would be
    // unpacked into, which holds at least one file that is not empty, and whose every entry
    // unpacks to what the table lists. Nothing is unpacked to disk. The version is the dotted
    // number in the file's name ("Zopp-N 5.4.34-Firmware-R1.zip" gives "5.4.34"), empty when it
    // has none.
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
