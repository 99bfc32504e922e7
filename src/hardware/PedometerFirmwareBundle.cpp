#include "PedometerFirmwareBundle.h"

#include "FirmwareResources.h"

#include "RegularFile.h"
#include "SystemLog.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// A pedometer image is a few hundred kilobytes of text.
constexpr qint64 kLargestImage = 16 * 1024 * 1024;

// The set-up screen asks at every reading of an old pedometer: the log says once why there is
// no image, and again when the reason changes.
QString g_toldFault;

bool isHexText(const QByteArray& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

// Why the text is no Intel HEX image (the form its ".hex" name promises); empty when it is one:
// every line a record that adds up to its checksum, data in it, and an end record last.
QString imageFault(const QByteArray& content)
{
    bool ended = false;
    bool holdsData = false;
    int lineNumber = 0;
    for (const QByteArray& raw : content.split('\n')) {
        ++lineNumber;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (ended)
            return QStringLiteral("line %1 follows the end record").arg(lineNumber);
        const QByteArray digits = line.mid(1);
        if (!line.startsWith(':') || digits.size() < 10 || digits.size() % 2 != 0 || !isHexText(digits))
            return QStringLiteral("line %1 is not a record").arg(lineNumber);
        const QByteArray record = QByteArray::fromHex(digits);
        const int length = quint8(record.at(0));
        if (record.size() != 5 + length)
            return QStringLiteral("line %1 is not as long as its record says").arg(lineNumber);
        quint8 sum = 0;
        for (const char byte : record)
            sum = quint8(sum + quint8(byte));
        if (sum != 0)
            return QStringLiteral("line %1 fails its checksum").arg(lineNumber);
        const int type = quint8(record.at(3));
        static constexpr int lengthOfType[] = {-1, 0, 2, 4, 2, 4};
        if (type >= int(std::size(lengthOfType)) || (lengthOfType[type] >= 0 && length != lengthOfType[type]))
            return QStringLiteral("line %1 is no record of a kind an image holds").arg(lineNumber);
        holdsData = holdsData || (type == 0 && length > 0);
        ended = type == 1;
    }
    if (!ended)
        return QStringLiteral("it has no end record");
    if (!holdsData)
        return QStringLiteral("it holds no data");
    return QString();
}

} // namespace

PedometerFirmwareBundlePtr PedometerFirmwareBundle::currentFirmware()
{
    const QString path = FirmwareResources::pedometerImagePath();
    QString fault;
    if (!QFileInfo(path).isFile()) {
        fault = QStringLiteral("Pedometer firmware not found: %1").arg(path);
    } else {
        const RegularFile::Read read = RegularFile::read(path, kLargestImage);
        const QString why = read.ok() ? imageFault(read.content) : read.reason;
        if (!why.isEmpty())
            fault = QStringLiteral("Pedometer firmware %1 refused: %2").arg(path, why);
    }
    if (!fault.isEmpty()) {
        if (fault != g_toldFault)
            SystemLog::write(fault);
        g_toldFault = fault;
        return nullptr;
    }
    g_toldFault.clear();
    return PedometerFirmwareBundlePtr(new PedometerFirmwareBundle(QStringLiteral("2.04a02"), path));
}

std::optional<KYTSUFFile> PedometerFirmwareBundle::sufFile() const
{
    return KYTSUFFile::sufFromFilePath(m_bundle);
}
