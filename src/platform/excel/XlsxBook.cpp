/*
 * Loads an .xlsx workbook in stages, each of which can refuse it. The load method bounds the file
 * and reads it into memory, then loadBytes checks the zip directory, lets liborcus push cells
 * through an XlsxImportFactory into a fresh sheet, and adds the inline strings from the sheet's
 * own XML. The sheet moves into m_firstSheet only after the last stage, so a failed load leaves
 * getSheet with nothing to return. The stages report through the shared m_error, which both load
 * methods clear at their start.
 */
#include "XlsxBook.h"

#include "Strings.h"
#include "XlsxImportFactory.h"
#include "XlsxPackage.h"

#include <orcus/orcus_xlsx.hpp>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <exception>

namespace {

// No bounds check here: the caller must know that both bytes exist. Going through uchar keeps
// bytes above 0x7F from turning negative before the shift.
quint32 le16(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(p[0]) | (quint32(p[1]) << 8);
}

quint32 le32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// "B12" as zero-based row 11, column 1; false for anything else.
bool parseCellAddress(QStringView address, int& row, int& col)
{
    qsizetype at = 0;
    qint64 column = 0;
    while (at < address.size() && address[at].isLetter() && address[at].unicode() < 128) {
        // Letters are base-26 digits from 1 to 26: "B" gives 2, "AA" gives 1 * 26 + 1 = 27. The
        // cap stops a long run of letters from overflowing and still lies far beyond
        // maximumColumns, so such a cell is refused later.
        column = std::min<qint64>(column * 26 + (address[at].toUpper().unicode() - 'A' + 1), 1 << 20);
        ++at;
    }
    qint64 number = 0;
    const qsizetype digits = at;
    while (at < address.size() && address[at].isDigit()) {
        number = std::min<qint64>(number * 10 + (address[at].unicode() - '0'), 1 << 24);
        ++at;
    }
    // No letters, no digits, row 0 and leftover characters all fail, so "B0" and "B12:C13" are not
    // addresses.
    if (column == 0 || number == 0 || at == digits || at != address.size())
        return false;
    row = int(number - 1);
    col = int(column - 1);
    return true;
}

// liborcus hands over no inline-string cells (text written into the sheet itself rather than
// the shared table, as streaming writers do); they are read here from the sheet's XML.
void readInlineStrings(const QByteArray& zip, XlsxImportFactory& factory, qint64 maximumBytes)
{
    const auto sheetPath = XlsxPackage::firstSheetPath(zip, maximumBytes);
    const auto sheetXml = sheetPath ? XlsxPackage::entry(zip, *sheetPath, maximumBytes) : std::nullopt;
    // A plain byte search spares sheets without inline strings the second XML pass.
    if (!sheetXml || !sheetXml->contains("inlineStr"))
        return;
    QXmlStreamReader xml(*sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("c")
            || xml.attributes().value(QLatin1String("t")) != QLatin1String("inlineStr"))
            continue;
        // Read before the inner loop moves on, as the attributes belong to the current start tag
        // only.
        const QString address = xml.attributes().value(QLatin1String("r")).toString();
        QString text;
        // Counts open elements, beginning with the cell itself, and reaches 0 at the cell's end
        // tag.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                ++depth;
                // Every run's text, phonetic hints left out.
                if (xml.name() == QLatin1String("t")) {
                    text += xml.readElementText();
                    // readElementText has already consumed the end tag, so the level is given back
                    // here. Otherwise the loop would run on into the following cells.
                    --depth;
                } else if (xml.name() == QLatin1String("rPh")) {
                    xml.skipCurrentElement();
                    --depth;
                }
            } else if (xml.isEndElement()) {
                --depth;
            }
        }
        int row = 0;
        int col = 0;
        if (parseCellAddress(address, row, col))
            factory.setFirstSheetText(row, col, text);
    }
}

QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

} // namespace

XlsxBook::XlsxBook() = default;
XlsxBook::~XlsxBook() = default;

bool XlsxBook::load(const QString& path)
{
    m_error.clear();
    // Pointers handed out earlier by getSheet end here, even if the new load fails.
    m_firstSheet.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = text("EXCEL_FILE_UNREADABLE").arg(file.errorString());
        return false;
    }
    if (file.size() > maximumFileBytes) {
        m_error = text("EXCEL_FILE_TOO_LARGE").arg(maximumFileBytes / (1024 * 1024));
        return false;
    }
    // Read once and parse from memory, so the file checked is the file read.
    const QByteArray bytes = file.read(maximumFileBytes + 1);
    // The read asks for one byte more than allowed, which exposes a file that grew after the size
    // check.
    if (bytes.size() > maximumFileBytes) {
        m_error = text("EXCEL_FILE_TOO_LARGE").arg(maximumFileBytes / (1024 * 1024));
        return false;
    }
    return loadBytes(bytes);
}

bool XlsxBook::checkZipDirectory(const QByteArray& bytes)
{
    // The end-of-central-directory record sits in the last 22 bytes plus any comment.
    constexpr qsizetype eocdSize = 22;
    qsizetype eocd = -1;
    const qsizetype lowest = std::max<qsizetype>(0, bytes.size() - eocdSize - 0xFFFF);
    // Searches backwards, so the last signature wins. With fewer than 22 bytes the start is
    // negative, the loop never runs and the data is refused.
    for (qsizetype at = bytes.size() - eocdSize; at >= lowest; --at) {
        if (le32(bytes, at) == 0x06054b50) {
            eocd = at;
            break;
        }
    }
    if (eocd < 0) {
        m_error = text("EXCEL_NOT_A_WORKBOOK");
        return false;
    }
    // Within the record, the entry count is at offset 10, the directory's size at 12 and its
    // offset at 16. The two 32-bit values are added as qint64 below so that the sum cannot wrap.
    const quint32 entries = le16(bytes, eocd + 10);
    const quint32 directorySize = le32(bytes, eocd + 12);
    const quint32 directoryOffset = le32(bytes, eocd + 16);
    // A class list never needs the 64-bit zip extensions; their markers are refused with the sizes.
    if (entries == 0xFFFF || directoryOffset == 0xFFFFFFFFu
        || qint64(directoryOffset) + qint64(directorySize) > qint64(eocd)) {
        m_error = text("EXCEL_NOT_A_WORKBOOK");
        return false;
    }
    qint64 unpacked = 0;
    bool hasWorkbook = false;
    qsizetype at = qsizetype(directoryOffset);
    const qsizetype end = qsizetype(directoryOffset) + qsizetype(directorySize);
    for (quint32 i = 0; i < entries; ++i) {
        // The fixed part of a header is 46 bytes. As end is at most eocd, this test also keeps the
        // unchecked reads below inside the data.
        if (at + 46 > end || le32(bytes, at) != 0x02014b50) {
            m_error = text("EXCEL_NOT_A_WORKBOOK");
            return false;
        }
        const quint32 size = le32(bytes, at + 24);
        const qsizetype nameLength = le16(bytes, at + 28);
        const qsizetype extraLength = le16(bytes, at + 30);
        const qsizetype commentLength = le16(bytes, at + 32);
        // Only the name is tested here, as it is read at once. An extra field or comment that
        // overshoots is caught by the test at the top when another entry follows.
        if (at + 46 + nameLength > end) {
            m_error = text("EXCEL_NOT_A_WORKBOOK");
            return false;
        }
        const QByteArray name = bytes.mid(at + 46, nameLength);
        if (name == "xl/workbook.xml")
            hasWorkbook = true;
        // The 64-bit marker counts as over the limit by itself. Other sizes add up: entries of 30
        // MB and 25 MB make 55 MB and are refused at the second one.
        unpacked += (size == 0xFFFFFFFFu) ? maximumUnpackedBytes + 1 : qint64(size);
        if (unpacked > maximumUnpackedBytes) {
            m_error = text("EXCEL_UNPACKED_TOO_LARGE").arg(maximumUnpackedBytes / (1024 * 1024));
            return false;
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    if (!hasWorkbook) {
        m_error = text("EXCEL_NO_WORKBOOK_PART");
        return false;
    }
    return true;
}

bool XlsxBook::loadBytes(const QByteArray& bytes)
{
    m_error.clear();
    m_firstSheet.reset();
    if (!checkZipDirectory(bytes))
        return false;
    // Declared before the factory, which keeps a reference to it. Filling a local sheet means a
    // refusal further down simply discards it.
    auto sheet = std::make_unique<XlsxSheet>();
    XlsxImportFactory factory(*sheet, maximumRows, maximumColumns, maximumCellTextLength);
    try {
        orcus::orcus_xlsx reader(&factory);
        reader.read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception& e) {
        m_error = text("EXCEL_READ_FAILED").arg(QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        m_error = text("EXCEL_READ_FAILED").arg(QString());
        return false;
    }
    // Comes before the refusal check, because inline texts pass the same limits and can set the
    // refusal too.
    if (factory.hasFirstSheet())
        readInlineStrings(bytes, factory, maximumUnpackedBytes);
    if (!factory.refusal().isEmpty()) {
        m_error = factory.refusal();
        return false;
    }
    // A workbook that offered no first sheet still loads with true; getSheet then reports the
    // missing sheet.
    if (factory.hasFirstSheet())
        m_firstSheet = std::move(sheet);
    return true;
}

// The book keeps ownership, and the pointer lasts until the next load or the book's end. A failed
// call replaces m_error even after a successful load.
XlsxSheet* XlsxBook::getSheet(int index)
{
    if (index != 0 || !m_firstSheet) {
        m_error = text("EXCEL_NO_SHEET");
        return nullptr;
    }
    return m_firstSheet.get();
}
