#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <zlib.h>

#include <algorithm>

// Zip files written for a test, byte by byte, so that a test can also write the ones no zip
// program would: names that climb out of their folder, directories that understate an entry,
// archives of more entries or more unpacked bytes than a reader takes.
namespace ZipFixture {

struct Entry {
    QByteArray name;
    QByteArray packed;          // the bytes as they stand in the file
    quint16 method = 0;         // 0 stored, 8 deflated
    quint32 crc = 0;            // of the unpacked bytes
    qint64 unpackedSize = 0;
    qint64 declaredSize = -1;   // when not negative, the directory's unpacked size instead
};

inline quint32 crcOf(const QByteArray& data)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

inline Entry stored(const QByteArray& name, const QByteArray& data)
{
    return Entry{name, data, 0, crcOf(data), data.size()};
}

// `count` zero bytes deflated, a piece at a time: a few kilobytes on disk for many megabytes.
inline Entry deflatedZeros(const QByteArray& name, qint64 count)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(64 * 1024, '\0');
    QByteArray out;
    char buffer[16 * 1024];
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 left = count;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 piece = std::min<qint64>(left, zeros.size());
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = uInt(piece);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(piece));
        left -= piece;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return Entry{name, out, 8, quint32(crc), count};
}

inline QByteArray zip(const QList<Entry>& entries)
{
    QByteArray out;
    QByteArray directory;
    auto le16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto le32 = [&](QByteArray& b, quint32 v) { le16(b, v & 0xFFFF); le16(b, v >> 16); };
    for (const Entry& e : entries) {
        const quint32 offset = quint32(out.size());
        const quint32 packed = quint32(e.packed.size());
        const quint32 unpacked = quint32(e.unpackedSize);
        const quint32 listed = e.declaredSize < 0 ? unpacked : quint32(e.declaredSize);
        le32(out, 0x04034b50); le16(out, 20); le16(out, 0); le16(out, e.method); le16(out, 0); le16(out, 0);
        le32(out, e.crc); le32(out, packed); le32(out, unpacked); le16(out, quint32(e.name.size())); le16(out, 0);
        out += e.name;
        out += e.packed;
        le32(directory, 0x02014b50); le16(directory, 20); le16(directory, 20); le16(directory, 0);
        le16(directory, e.method); le16(directory, 0); le16(directory, 0); le32(directory, e.crc);
        le32(directory, packed); le32(directory, listed); le16(directory, quint32(e.name.size()));
        le16(directory, 0); le16(directory, 0); le16(directory, 0); le16(directory, 0); le32(directory, 0);
        le32(directory, offset);
        directory += e.name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    le32(out, 0x06054b50); le16(out, 0); le16(out, 0); le16(out, quint32(entries.size()));
    le16(out, quint32(entries.size())); le32(out, quint32(directory.size())); le32(out, directoryOffset);
    le16(out, 0);
    return out;
}

// The zip of `zip` (as written above: no comment) with its end in the large-file (zip64)
// records, as a writer of archives past 4 GB or 65,535 entries puts it.
inline QByteArray withLargeFileEnd(const QByteArray& zip)
{
    auto le = [](QByteArray& b, quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto at = [&](qsizetype from, int bytes) {
        quint64 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(zip.at(from + i));
        return v;
    };
    const qsizetype end = zip.size() - 22;
    const quint64 entries = at(end + 10, 2);
    const quint64 directorySize = at(end + 12, 4);
    const quint64 directoryOffset = at(end + 16, 4);
    QByteArray out = zip.left(end);
    const quint64 recordAt = quint64(out.size());
    le(out, 0x06064b50, 4); le(out, 44, 8); le(out, 45, 2); le(out, 45, 2); le(out, 0, 4); le(out, 0, 4);
    le(out, entries, 8); le(out, entries, 8); le(out, directorySize, 8); le(out, directoryOffset, 8);
    le(out, 0x07064b50, 4); le(out, 0, 4); le(out, recordAt, 8); le(out, 1, 4);
    le(out, 0x06054b50, 4); le(out, 0, 2); le(out, 0, 2); le(out, 0xFFFF, 2); le(out, 0xFFFF, 2);
    le(out, 0xFFFFFFFF, 4); le(out, 0xFFFFFFFF, 4); le(out, 0, 2);
    return out;
}

// Writes the bytes, making the folders on the way.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace ZipFixture
