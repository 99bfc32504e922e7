/*
 * Makes a bundle from a readable file, taking the version from its name without opening the
 * archive.
 */
#include "KYTFirmwareBundle.h"

#include <QFileInfo>
#include <QRegularExpression>

std::shared_ptr<KYTFirmwareBundle> KYTFirmwareBundle::initWithZipFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return nullptr;
    static const QRegularExpression dotted(QStringLiteral("(\\d+\\.\\d+\\.\\d+)"));
    // Digits in folder names are not searched; the first match wins, so "a-1.2.3.4.zip" gives
    // "1.2.3".
    const auto match = dotted.match(info.fileName());
    const QString version = match.hasMatch() ? match.captured(1) : QString();
    return std::shared_ptr<KYTFirmwareBundle>(
        new KYTFirmwareBundle(info.absoluteFilePath(), version));
}
