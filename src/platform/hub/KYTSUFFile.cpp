#include "KYTSUFFile.h"

#include <QFileInfo>

// Checks only that the path names a readable file and keeps it in absolute form.
std::optional<KYTSUFFile> KYTSUFFile::sufFromFilePath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    return KYTSUFFile(info.absoluteFilePath());
}
