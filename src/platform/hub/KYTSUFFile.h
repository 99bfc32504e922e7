#pragma once

#include <QString>

#include <optional>

// A pedometer firmware file as the framework hands it to an upload.
class KYTSUFFile {
public:
    // Nothing when the path names no readable file.
    static std::optional<KYTSUFFile> sufFromFilePath(const QString& path);
    QString path() const { return m_path; }

private:
    explicit KYTSUFFile(QString path) : m_path(std::move(path)) {}
    QString m_path;
};
