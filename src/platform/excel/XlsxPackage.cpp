/*
 * Looks up and inflates single entries of a zip held in memory, and uses that to follow the
 * workbook's relationships to the path of its first sheet. Both functions return nothing on
 * failure and give no reason.
 */
#include "XlsxPackage.h"

#include "ZipDirectory.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <algorithm>

std::optional<QByteArray> XlsxPackage::entry(const QByteArray& zip, const QByteArray& name, qint64 maximumBytes)
{
    QBuffer file;
    file.setData(zip);
    ZipDirectory directory;
    if (!file.open(QIODevice::ReadOnly) || !directory.read(file))
        return std::nullopt;
    const QString wanted = QString::fromUtf8(name);
    const auto& entries = directory.entries();
    const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const ZipDirectory::Entry& entry) { return entry.name == wanted; });
    // The declared size is tested before memory is reserved for it; an entry of exactly
    // maximumBytes is still accepted.
    if (found == entries.cend() || found->uncompressedSize > maximumBytes)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(found->uncompressedSize));
    const ZipDirectory::Unpacked unpacked =
        ZipDirectory::unpack(file, *found, [&](QByteArrayView piece) { bytes.append(piece); });
    // Only the whole entry, exactly as large as its directory says, is used.
    if (!unpacked.fault.isEmpty() || unpacked.size != found->uncompressedSize)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> XlsxPackage::firstSheetPath(const QByteArray& zip, qint64 maximumBytes)
{
    const auto workbook = entry(zip, "xl/workbook.xml", maximumBytes);
    if (!workbook)
        return std::nullopt;
    QString relationId;
    QXmlStreamReader book(*workbook);
    // Stops at the first sheet element that has a relationship id. Malformed XML also ends the
    // loop, since atEnd() turns true on an error.
    while (!book.atEnd() && relationId.isEmpty()) {
        book.readNext();
        if (!book.isStartElement() || book.name() != QLatin1String("sheet"))
            continue;
        for (const QXmlStreamAttribute& attribute : book.attributes()) {
            // The wanted attribute is the namespaced one, as in r:id="rId3"; a plain id without a
            // namespace is passed over.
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
        // A target is relative to the xl folder unless it starts with a slash:
        // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both give
        // "xl/worksheets/sheet1.xml", the form in which entry names are compared.
        const QString target = rels.attributes().value(QLatin1String("Target")).toString();
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1).toUtf8();
        return (QStringLiteral("xl/") + target).toUtf8();
    }
    return std::nullopt;
}
