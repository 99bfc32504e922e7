/*
 * Reads the table of contents of a zip file and keeps the uncompressed size of its entries by
 * name, without inflating anything. The read finds the end record at the tail of the file, follows
 * it to the directory, through the zip64 record if there is one, and walks the entries in order. A
 * failed check empties the sizes collected so far, so no half-read directory is left behind.
 */
#include "XlsxZipDirectory.h"

#include <QByteArray>
#include <QFile>

namespace {

constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr quint32 zip64EndSignature = 0x06064b50;
constexpr quint32 entrySignature = 0x02014b50;
constexpr qint64 endRecordSize = 22;
constexpr qint64 zip64LocatorSize = 20;
constexpr quint32 zip64Marker = 0xFFFFFFFF;

// Zip stores numbers low byte first, so the loop runs from the last byte to the first: 0x34 0x12
// gives 0x1234. The bytes asked for must lie within data and be at most 8.
quint64 little(const QByteArray& data, qint64 at, int bytes)
{
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data.at(at + i));
    return value;
}

} // namespace

bool XlsxZipDirectory::fail(const QString& why)
{
    m_sizes.clear();
    m_error = why;
    return false;
}

bool XlsxZipDirectory::read(const QString& path)
{
    m_sizes.clear();
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const qint64 size = file.size();
    if (size < endRecordSize)
        return fail(QStringLiteral("the file ends before its table of contents"));

    // The end record is last, followed only by a comment of at most 65535 bytes.
    const qint64 tailStart = std::max<qint64>(0, size - endRecordSize - 0xFFFF);
    file.seek(tailStart);
    const QByteArray tail = file.read(size - tailStart);
    qint64 end = -1;
    // The signature bytes can also occur inside the comment, so a match counts only if the comment
    // length at offset 20 reaches exactly to the end of the file. Without a comment the first try,
    // 22 bytes before the end, matches.
    for (qint64 at = tail.size() - endRecordSize; at >= 0; --at) {
        if (little(tail, at, 4) == endSignature && at + endRecordSize + qint64(little(tail, at + 20, 2)) == tail.size()) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return fail(QStringLiteral("the file has no table of contents: it was not written to its end"));

    quint64 entries = little(tail, end + 10, 2);
    quint64 directorySize = little(tail, end + 12, 4);
    quint64 directoryOffset = little(tail, end + 16, 4);
    const qint64 endAt = tailStart + end;
    // In a zip64 file a 20-byte locator stands right before the end record and gives the position
    // of the zip64 end record, whose 64-bit fields replace the three values read above. Without
    // its signature those values stay.
    if (endAt >= zip64LocatorSize) {
        file.seek(endAt - zip64LocatorSize);
        const QByteArray locator = file.read(zip64LocatorSize);
        if (locator.size() == zip64LocatorSize && little(locator, 0, 4) == zip64LocatorSignature) {
            file.seek(qint64(little(locator, 8, 8)));
            const QByteArray record = file.read(56);
            if (record.size() != 56 || little(record, 0, 4) != zip64EndSignature)
                return fail(QStringLiteral("the large-file table of contents is damaged"));
            entries = little(record, 32, 8);
            directorySize = little(record, 40, 8);
            directoryOffset = little(record, 48, 8);
        }
    }
    if (directoryOffset + directorySize > quint64(endAt))
        return fail(QStringLiteral("the table of contents points outside the file"));
    file.seek(qint64(directoryOffset));
    const QByteArray directory = file.read(qint64(directorySize));
    if (quint64(directory.size()) != directorySize)
        return fail(QStringLiteral("the table of contents could not be read"));

    qint64 at = 0;
    for (quint64 i = 0; i < entries; ++i) {
        if (at + 46 > directory.size() || little(directory, at, 4) != entrySignature)
            return fail(QStringLiteral("the table of contents is damaged"));
        quint64 uncompressed = little(directory, at + 24, 4);
        const qint64 nameLength = qint64(little(directory, at + 28, 2));
        const qint64 extraLength = qint64(little(directory, at + 30, 2));
        const qint64 commentLength = qint64(little(directory, at + 32, 2));
        if (at + 46 + nameLength + extraLength + commentLength > directory.size())
            return fail(QStringLiteral("the table of contents is damaged"));
        const QString name = QString::fromUtf8(directory.mid(at + 46, nameLength));
        if (uncompressed == zip64Marker) {
            // The real size is the first field of the large-file extra block.
            qint64 extra = at + 46 + nameLength;
            const qint64 extraEnd = extra + extraLength;
            bool found = false;
            // Each extra block is an id, a length and that many bytes, so other ids are skipped by
            // 4 + length. If no size is found the read fails, since the marker itself would
            // otherwise be stored as a size.
            while (extra + 4 <= extraEnd) {
                const quint64 id = little(directory, extra, 2);
                const qint64 length = qint64(little(directory, extra + 2, 2));
                if (id == 0x0001 && length >= 8) {
                    uncompressed = little(directory, extra + 4, 8);
                    found = true;
                    break;
                }
                extra += 4 + length;
            }
            if (!found)
                return fail(QStringLiteral("the table of contents is damaged"));
        }
        m_sizes.insert(name, qint64(uncompressed));
        // The next entry follows the 46 fixed bytes and the three variable parts: the 19-byte name
        // "[Content_Types].xml" without extra or comment moves on by 65.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}
