/*
 * Reads the table of contents of a ZIP file and checks the packed entries against it. read() finds
 * the end record in the tail of the file, lets a large-file record replace its numbers, and turns
 * the table into entries, sizes by name and a total. verifyContents() works on what read()
 * collected: it unpacks the entries in table order and compares size and checksum, and with no
 * entries it returns true. Failures in both pass through fail(), which empties the collected state
 * and keeps the reason, so no half-read table remains.
 */
#include "ZipDirectory.h"

#include "RegularFile.h"

#include <QByteArray>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr quint32 zip64EndSignature = 0x06064b50;
constexpr quint32 entrySignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;
// The sizes below are those of the fixed parts; names, extra blocks and comments come on top.
constexpr qint64 endRecordSize = 22;
constexpr qint64 zip64LocatorSize = 20;
constexpr qint64 entryHeaderSize = 46;
constexpr qint64 localHeaderSize = 30;
// A 32-bit field holding this value has its real value in the entry's large-file extra block.
constexpr quint32 zip64Marker = 0xFFFFFFFF;
constexpr qint64 pieceSize = 64 * 1024;

// ZIP stores numbers with the lowest byte first: the bytes 34 12 give 0x1234. The range is not
// checked here, so callers make sure that at + bytes lies within the data.
quint64 little(const QByteArray& data, qint64 at, int bytes)
{
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data.at(at + i));
    return value;
}

// The real sizes and offset of an entry marked as large are in its large-file extra block, in
// this order, each only when its directory field holds the marker.
bool readZip64Extra(const QByteArray& directory, qint64 extra, qint64 extraEnd, quint64& uncompressed,
                    quint64& compressed, quint64& offset)
{
    // An extra block is a 2-byte id, a 2-byte length and the data, so one with 16 bytes of data
    // takes up 20.
    while (extra + 4 <= extraEnd) {
        const quint64 id = little(directory, extra, 2);
        const qint64 length = qint64(little(directory, extra + 2, 2));
        if (extra + 4 + length > extraEnd)
            return false;
        if (id == 0x0001) {
            qint64 at = extra + 4;
            const qint64 end = at + length;
            for (quint64* field : {&uncompressed, &compressed, &offset}) {
                // Fields without the marker take no room in the block: if only the uncompressed
                // size and the offset are marked, they are its first and second 8 bytes.
                if (*field != zip64Marker)
                    continue;
                if (at + 8 > end)
                    return false;
                *field = little(directory, at, 8);
                at += 8;
            }
            return true;
        }
        extra += 4 + length;
    }
    // Without a large-file block the entry is sound only if no field waits for one.
    return uncompressed != zip64Marker && compressed != zip64Marker && offset != zip64Marker;
}

} // namespace

// Returns false in every case, so a caller can drop the results, keep the reason and return in one
// statement.
bool ZipDirectory::fail(const QString& why)
{
    m_entries.clear();
    m_sizes.clear();
    m_totalUncompressed = 0;
    m_largeFile = false;
    m_error = why;
    return false;
}

bool ZipDirectory::read(const QString& path, qint64 maxEntries)
{
    RegularFile::Opened opened;
    QFile file;
    // This failure goes through fail() too, so the table of a file read earlier does not remain.
    if (const QString why = RegularFile::openFile(path, opened, file); !why.isEmpty())
        return fail(why);
    return read(file, maxEntries);
}

// The device must be open and able to seek, as reading starts near its end. A negative maxEntries
// sets no limit.
bool ZipDirectory::read(QIODevice& file, qint64 maxEntries)
{
    m_entries.clear();
    m_sizes.clear();
    m_totalUncompressed = 0;
    m_largeFile = false;
    m_error.clear();
    const qint64 size = file.size();
    if (size < endRecordSize)
        return fail(QStringLiteral("the file ends before its table of contents"));

    // The end record is last, followed only by a comment of at most 65535 bytes.
    const qint64 tailStart = std::max<qint64>(0, size - endRecordSize - 0xFFFF);
    // In a file of 1,000,000 bytes the tail starts at 934,443 and is 65,557 bytes long; a file no
    // longer than that is read whole.
    file.seek(tailStart);
    const QByteArray tail = file.read(size - tailStart);
    qint64 end = -1;
    qint64 followedByMore = -1;
    // The search runs backwards from the last place where a whole record fits.
    for (qint64 at = tail.size() - endRecordSize; at >= 0; --at) {
        if (little(tail, at, 4) != endSignature)
            continue;
        const qint64 recordEnd = at + endRecordSize + qint64(little(tail, at + 20, 2));
        // The 2 bytes at 20 give the comment's length. In a tail of 100 bytes, a record at 68 with
        // a comment of 10 ends at 68 + 22 + 10 = 100 and is taken. One that claims to reach past
        // the end is passed over.
        if (recordEnd == tail.size()) {
            end = at;
            break;
        }
        // Bytes a program appended after the record do not hide it; a record that ends the file
        // is still preferred, as a comment may hold the signature too.
        if (recordEnd < tail.size() && followedByMore < 0)
            followedByMore = at;
    }
    if (end < 0)
        end = followedByMore;
    if (end < 0)
        return fail(QStringLiteral("the file has no table of contents: it was not written to its end"));

    quint64 entries = little(tail, end + 10, 2);
    quint64 directorySize = little(tail, end + 12, 4);
    quint64 directoryOffset = little(tail, end + 16, 4);
    const qint64 endAt = tailStart + end;
    // The large-file locator, where there is one, lies directly before the end record. Without its
    // signature the numbers read above stand.
    if (endAt >= zip64LocatorSize) {
        file.seek(endAt - zip64LocatorSize);
        const QByteArray locator = file.read(zip64LocatorSize);
        if (locator.size() == zip64LocatorSize && little(locator, 0, 4) == zip64LocatorSignature) {
            const quint64 recordAt = little(locator, 8, 8);
            // Compared as unsigned before the cast, so a huge value cannot turn into a negative
            // position.
            if (recordAt > quint64(endAt) || !file.seek(qint64(recordAt)))
                return fail(QStringLiteral("the large-file table of contents is damaged"));
            // The fixed part of the large-file end record is 56 bytes; the last field used starts
            // at 48 and fills it to the end.
            const QByteArray record = file.read(56);
            if (record.size() != 56 || little(record, 0, 4) != zip64EndSignature)
                return fail(QStringLiteral("the large-file table of contents is damaged"));
            entries = little(record, 32, 8);
            directorySize = little(record, 40, 8);
            directoryOffset = little(record, 48, 8);
            m_largeFile = true;
        }
    }
    if (maxEntries >= 0) {
        // Said before the table is read: its length is bounded by the entries it may hold.
        if (entries > quint64(maxEntries))
            return fail(QStringLiteral("it lists %1 entries, more than %2").arg(QString::number(entries), QString::number(maxEntries)));
        // An entry takes at most 46 bytes plus a name, extra block and comment of 65,535 each,
        // 196,651 in all; for 10 entries the table may be 1,966,510 bytes long.
        if (directorySize > quint64(maxEntries) * quint64(entryHeaderSize + 3 * 0xFFFF))
            return fail(QStringLiteral("the table of contents is damaged"));
    }
    // The table has to end at or before the end record. Subtracting instead of adding keeps two
    // large 64-bit values from wrapping round to a small sum.
    if (directoryOffset > quint64(endAt) || directorySize > quint64(endAt) - directoryOffset)
        return fail(QStringLiteral("the table of contents points outside the file"));
    file.seek(qint64(directoryOffset));
    const QByteArray directory = file.read(qint64(directorySize));
    if (quint64(directory.size()) != directorySize)
        return fail(QStringLiteral("the table of contents could not be read"));

    qint64 at = 0;
    for (quint64 i = 0; i < entries; ++i) {
        // The length is tested first because little() does not check it. This also stops an entry
        // count higher than the table can hold.
        if (at + entryHeaderSize > directory.size() || little(directory, at, 4) != entrySignature)
            return fail(QStringLiteral("the table of contents is damaged"));
        Entry entry;
        entry.flags = quint16(little(directory, at + 8, 2));
        entry.method = quint16(little(directory, at + 10, 2));
        entry.crc = quint32(little(directory, at + 16, 4));
        quint64 compressed = little(directory, at + 20, 4);
        quint64 uncompressed = little(directory, at + 24, 4);
        const qint64 nameLength = qint64(little(directory, at + 28, 2));
        const qint64 extraLength = qint64(little(directory, at + 30, 2));
        const qint64 commentLength = qint64(little(directory, at + 32, 2));
        quint64 offset = little(directory, at + 42, 4);
        if (at + entryHeaderSize + nameLength + extraLength + commentLength > directory.size())
            return fail(QStringLiteral("the table of contents is damaged"));
        const qint64 extra = at + entryHeaderSize + nameLength;
        // Has to be asked before readZip64Extra() replaces the markers with the real values.
        if (uncompressed == zip64Marker || compressed == zip64Marker || offset == zip64Marker)
            m_largeFile = true;
        if (!readZip64Extra(directory, extra, extra + extraLength, uncompressed, compressed, offset))
            return fail(QStringLiteral("the table of contents is damaged"));
        constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
        // Larger values would become negative in the casts to qint64 below.
        if (uncompressed > largest || compressed > largest || offset > largest)
            return fail(QStringLiteral("the table of contents is damaged"));
        entry.name = QString::fromUtf8(directory.mid(at + entryHeaderSize, nameLength));
        entry.uncompressedSize = qint64(uncompressed);
        entry.compressedSize = qint64(compressed);
        entry.localHeaderOffset = qint64(offset);
        // The total stays at the largest qint64 instead of overflowing; comparing with the room
        // left avoids forming the sum first.
        m_totalUncompressed = entry.uncompressedSize > std::numeric_limits<qint64>::max() - m_totalUncompressed
                                  ? std::numeric_limits<qint64>::max()
                                  : m_totalUncompressed + entry.uncompressedSize;
        m_sizes.insert(entry.name, entry.uncompressedSize);
        m_entries.append(entry);
        // With a name of 8 bytes, an extra block of 20 and no comment, the next record starts 46 +
        // 8 + 20 = 74 bytes further on.
        at += entryHeaderSize + nameLength + extraLength + commentLength;
    }
    return true;
}

// Stops at the first bad entry, and the table is then empty. The device has to hold the same file
// that read() was given.
bool ZipDirectory::verifyContents(QIODevice& file)
{
    for (const Entry& entry : std::as_const(m_entries)) {
        if (!verifyEntry(file, entry))
            return false;
    }
    return true;
}

bool ZipDirectory::verifyEntry(QIODevice& file, const Entry& entry)
{
    const auto broken = [&](const QString& why) {
        // The text is complete before fail() empties the list that holds the entry, so the entry
        // must not be used once this has returned.
        return fail(QStringLiteral("the entry \"%1\" %2").arg(entry.name, why));
    };
    const Unpacked unpacked = unpack(file, entry);
    if (!unpacked.fault.isEmpty())
        return broken(unpacked.fault);
    // unpack() itself stops an entry that gives more than listed, so this finds those that give
    // less.
    if (unpacked.size != entry.uncompressedSize)
        return broken(QStringLiteral("unpacks to %1 bytes, not the %2 listed")
                          .arg(QString::number(unpacked.size), QString::number(entry.uncompressedSize)));
    if (unpacked.crc != entry.crc)
        return broken(QStringLiteral("is damaged (its checksum differs)"));
    return true;
}

// Unpacks one entry piece by piece, so memory use does not grow with its size. The pieces reach
// take before the end and the checksum are known, so they count only once the fault is empty and
// the caller has compared size and checksum. A view is valid only during the call, as the buffer
// behind it is used again.
ZipDirectory::Unpacked ZipDirectory::unpack(QIODevice& file, const Entry& entry,
                                            const std::function<void(QByteArrayView)>& take)
{
    Unpacked unpacked;
    const auto broken = [&](const QString& why) {
        unpacked.fault = why;
        return unpacked;
    };
    if (entry.flags & 0x0001)
        return broken(QStringLiteral("is encrypted"));
    // Method 0 is stored unpacked, 8 is deflate.
    if (entry.method != 0 && entry.method != 8)
        return broken(QStringLiteral("is packed in a way that cannot be read (method %1)").arg(entry.method));
    if (!file.seek(entry.localHeaderOffset))
        return broken(QStringLiteral("lies outside the file"));
    const QByteArray header = file.read(localHeaderSize);
    if (header.size() != localHeaderSize || little(header, 0, 4) != localSignature)
        return broken(QStringLiteral("has no header where the table of contents puts it"));
    // The name and extra lengths come from the local header, as its extra block may differ from
    // the one in the table. An entry at 100 with a name of 8 and an extra block of 20 has its data
    // at 100 + 30 + 8 + 20 = 158.
    const qint64 dataAt = entry.localHeaderOffset + localHeaderSize + qint64(little(header, 26, 2))
                          + qint64(little(header, 28, 2));
    if (dataAt > file.size() || entry.compressedSize > file.size() - dataAt || !file.seek(dataAt))
        return broken(QStringLiteral("is cut short"));
    if (entry.method == 0 && entry.compressedSize != entry.uncompressedSize)
        return broken(QStringLiteral("is stored with two different sizes"));

    z_stream stream{};
    // Negative window bits tell zlib to expect raw deflate data without a zlib header, which is
    // how ZIP holds it.
    if (entry.method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return broken(QStringLiteral("could not be unpacked"));
    QByteArray out(pieceSize, Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto came = [&](const char* bytes, qint64 count) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), uInt(count));
        unpacked.size += count;
        if (take)
            take(QByteArrayView(bytes, count));
    };
    qint64 left = entry.compressedSize;
    int result = Z_OK;
    QString fault;
    // From here on faults end the loop instead of returning, so that inflateEnd() below is
    // reached.
    while (fault.isEmpty() && result != Z_STREAM_END) {
        // Never reads past the entry's own data into what follows it.
        const QByteArray in = file.read(std::min(left, pieceSize));
        // An empty piece is a fault only while bytes are due; a stored entry of 0 bytes goes
        // through the loop once and ends it.
        if (in.isEmpty() && left > 0) {
            fault = QStringLiteral("is cut short");
            break;
        }
        left -= in.size();
        if (entry.method == 0) {
            came(in.constData(), in.size());
            if (left == 0)
                result = Z_STREAM_END;
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        stream.avail_in = uInt(in.size());
        // Repeats while the output buffer comes back full, as more may be waiting: a piece that
        // unpacks to 200 KB takes three full rounds of 64 KB and one of 8 KB.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            result = inflate(&stream, Z_NO_FLUSH);
            const qint64 produced = out.size() - qint64(stream.avail_out);
            // What the table understates is not unpacked any further.
            if (produced > entry.uncompressedSize - unpacked.size) {
                // The piece that goes over is not passed on: with 100,000 bytes listed, 65,536 are
                // taken first, and a second full piece exceeds the 34,464 left.
                fault = QStringLiteral("unpacks to more than the %1 bytes listed").arg(entry.uncompressedSize);
            } else {
                came(out.constData(), produced);
                // Z_BUF_ERROR only means that no progress was possible, for instance when the
                // round before used up the input and exactly filled the buffer. It ends the inner
                // loop, and the next piece is read.
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                    fault = QStringLiteral("is damaged");
            }
        } while (fault.isEmpty() && result == Z_OK && stream.avail_out == 0);
        // All input is used and the stream has not ended. Without this test the loop would go on
        // with empty pieces for ever, since Z_BUF_ERROR does not end it.
        if (fault.isEmpty() && result != Z_STREAM_END && left == 0 && stream.avail_in == 0)
            fault = QStringLiteral("is cut short");
    }
    if (entry.method == 8)
        inflateEnd(&stream);
    unpacked.crc = quint32(crc);
    unpacked.fault = fault;
    return unpacked;
}
