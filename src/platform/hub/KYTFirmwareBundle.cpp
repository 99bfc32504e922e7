/*
 * Decides whether a zip file can serve as hub firmware and, if so, wraps its absolute path and
 * version in a bundle. The file is opened first, then its directory is read, the total size and
 * entry names are judged, and the contents are verified last, so an oversized archive is turned
 * down before that step. The first fault ends the checks and comes back as text, which the factory
 * logs before returning null.
 */
#include "KYTFirmwareBundle.h"

#include "RegularFile.h"
#include "SystemLog.h"
#include "ZipDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A name that would land outside the folder the archive is unpacked into: absolute (also in
// the DOS forms a zip made elsewhere may carry) or climbing out with "..".
bool leavesItsFolder(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    // Catches drive forms with no slash at all: "C:fw.bin" has its colon at index 1.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = name.split(separators);
    // Whole parts are compared, so "a/../b" is refused while "fw..bin" passes.
    return parts.contains(QStringLiteral(".."));
}

// Why the file is no firmware archive; empty when it is one.
QString archiveFault(const QString& path)
{
    RegularFile::Opened opened;
    QFile file;
    if (const QString why = RegularFile::openFile(path, opened, file); !why.isEmpty())
        return why;
    ZipDirectory directory;
    if (!directory.read(file, KYTFirmwareBundle::maxEntries))
        return QStringLiteral("it is not a zip archive that can be read: %1").arg(directory.error());
    if (directory.totalUncompressedSize() > KYTFirmwareBundle::maxUnpackedBytes)
        return QStringLiteral("it would unpack to more than %1 MB").arg(KYTFirmwareBundle::maxUnpackedBytes / (1024 * 1024));
    bool holdsAFile = false;
    for (const ZipDirectory::Entry& entry : directory.entries()) {
        if (leavesItsFolder(entry.name))
            return QStringLiteral("its entry \"%1\" lies outside the archive's folder").arg(entry.name);
        if (!entry.name.endsWith(QLatin1Char('/')) && entry.uncompressedSize > 0)
            holdsAFile = true;
    }
    if (!holdsAFile)
        return QStringLiteral("it holds no file that is not empty");
    if (!directory.verifyContents(file))
        return QStringLiteral("it is damaged: %1").arg(directory.error());
    return QString();
}

} // namespace

std::shared_ptr<KYTFirmwareBundle> KYTFirmwareBundle::initWithZipFile(const QString& path)
{
    // An empty path gives null without a log line, unlike a refused archive.
    if (path.isEmpty())
        return nullptr;
    const QString fault = archiveFault(path);
    if (!fault.isEmpty()) {
        SystemLog::write(QStringLiteral("Hub firmware archive %1 refused: %2").arg(path, fault));
        return nullptr;
    }
    const QFileInfo info(path);
    static const QRegularExpression dotted(QStringLiteral("(\\d+\\.\\d+\\.\\d+)"));
    // The version comes from the file name alone: "hub-5.4.34.zip" gives "5.4.34". A name without
    // three dotted numbers still yields a bundle, with an empty version.
    const auto match = dotted.match(info.fileName());
    const QString version = match.hasMatch() ? match.captured(1) : QString();
    return std::shared_ptr<KYTFirmwareBundle>(
        new KYTFirmwareBundle(info.absoluteFilePath(), version));
}
