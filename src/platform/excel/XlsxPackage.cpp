/*
 * Pulls single entries out of a zip held in memory and uses that to find the workbook's first
 * sheet. The entry method locates the central directory from the end of the data, walks it to the
 * wanted name and unpacks that entry alone. On top of it, firstSheetPath follows the relation id
 * of the first sheet in the workbook part to a path that entry accepts. Damaged, absent or
 * oversized parts yield nullopt rather than an error text.
 */
#include "XlsxPackage.h"

#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace {

// Out-of-range reads give 0, which matches none of the zip signatures tested below, so a walk that
// leaves the data ends at its next signature check.
quint32 le16(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(p[0]) | (quint32(p[1]) << 8);
}

quint32 le32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

std::optional<QByteArray> inflateRaw(const QByteArray& packed, qint64 unpackedSize)
{
    // Allocated at the size the directory declares, which entry has already held to maximumBytes.
    QByteArray out(qsizetype(unpackedSize), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits select raw deflate data, since zip entries carry no zlib header or
    // checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // All input and the whole output buffer are supplied at once, so one call must finish. Data
    // that unpacks to more than declared runs out of room and does not reach Z_STREAM_END.
    const int result = inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    // Only the whole entry, exactly as large as its directory says, is used.
    if (result != Z_STREAM_END || produced != unpackedSize)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> XlsxPackage::entry(const QByteArray& zip, const QByteArray& name, qint64 maximumBytes)
{
    qsizetype eocd = -1;
    const qsizetype lowest = std::max<qsizetype>(0, zip.size() - 22 - 0xFFFF);
    for (qsizetype at = zip.size() - 22; at >= lowest; --at) {
        if (le32(zip, at) == 0x06054b50) {
            eocd = at;
            break;
        }
    }
    if (eocd < 0)
        return std::nullopt;
    const quint32 entries = le16(zip, eocd + 10);
    qsizetype at = qsizetype(le32(zip, eocd + 16));
    for (quint32 i = 0; i < entries; ++i) {
        if (le32(zip, at) != 0x02014b50)
            return std::nullopt;
        const quint32 method = le16(zip, at + 10);
        const qint64 packedSize = le32(zip, at + 20);
        const qint64 unpackedSize = le32(zip, at + 24);
        const qsizetype nameLength = le16(zip, at + 28);
        const qsizetype skip = le16(zip, at + 30) + le16(zip, at + 32);
        const qsizetype local = qsizetype(le32(zip, at + 42));
        // The name must match exactly, case included, and the first match decides the result.
        if (zip.mid(at + 46, nameLength) == name) {
            // The size is tested before any buffer for the unpacked data is made.
            if (unpackedSize > maximumBytes || le32(zip, local) != 0x04034b50)
                return std::nullopt;
            // The local header has its own name and extra lengths, which may differ from the
            // directory's, so the data's start is worked out from these. The sizes still come from
            // the directory.
            const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
            if (data < 0 || data + packedSize > zip.size())
                return std::nullopt;
            const QByteArray packed = zip.mid(data, qsizetype(packedSize));
            // Method 0 is stored data, where both sizes must agree; method 8 is deflate. Others
            // are not read.
            if (method == 0)
                return packedSize == unpackedSize ? std::optional<QByteArray>(packed) : std::nullopt;
            if (method == 8)
                return inflateRaw(packed, unpackedSize);
            return std::nullopt;
        }
        at += 46 + nameLength + skip;
    }
    return std::nullopt;
}

std::optional<QByteArray> XlsxPackage::firstSheetPath(const QByteArray& zip, qint64 maximumBytes)
{
    const auto workbook = entry(zip, "xl/workbook.xml", maximumBytes);
    if (!workbook)
        return std::nullopt;
    QString relationId;
    QXmlStreamReader book(*workbook);
    // Stops at the first sheet element that has a relation id, so "first" means the workbook's
    // listed order, not file names.
    while (!book.atEnd() && relationId.isEmpty()) {
        book.readNext();
        if (!book.isStartElement() || book.name() != QLatin1String("sheet"))
            continue;
        for (const QXmlStreamAttribute& attribute : book.attributes()) {
            // Matched by local name plus the presence of a namespace, so the prefix chosen by the
            // writing program does not matter.
            if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
                relationId = attribute.value().toString();
        }
    }
    if (relationId.isEmpty())
        return std::nullopt;
    const auto relations = entry(zip, "xl/_rels/workbook.xml.rels", maximumBytes);
    if (!relations)
        return std::nullopt;
    QXmlStreamReader rels(*relations);
    while (!rels.atEnd()) {
        rels.readNext();
        if (!rels.isStartElement() || rels.name() != QLatin1String("Relationship"))
            continue;
        if (rels.attributes().value(QLatin1String("Id")) != relationId)
            continue;
        const QString target = rels.attributes().value(QLatin1String("Target")).toString();
        // Zip names have no leading slash. "/xl/worksheets/sheet1.xml" loses its slash, while
        // "worksheets/sheet1.xml" is relative to the workbook's folder and gains "xl/"; both give
        // the same entry.
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1).toUtf8();
        return (QStringLiteral("xl/") + target).toUtf8();
    }
    return std::nullopt;
}
