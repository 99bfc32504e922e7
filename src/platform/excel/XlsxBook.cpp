#include "XlsxBook.h"

#include "RegularFile.h"
#include "Strings.h"
#include "XlsxImportFactory.h"
#include "XlsxPackage.h"
#include "ZipDirectory.h"

#include <orcus/orcus_xlsx.hpp>

#include <QBuffer>
#include <QXmlStreamReader>

#include <algorithm>
#include <exception>

namespace {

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

// Whether XML can hold the character at all; a text that names another is not well-formed.
bool isXmlCharacter(char32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The sheet without the control characters that XML refuses, as raw bytes or as character
// references ("&#1;", "&#x1F;"): a spreadsheet program writes them into a cell's text now and
// then, and the text is taken without them, as the export writes it. A raw control byte never
// sits inside a UTF-8 sequence, so it is dropped byte by byte.
QByteArray withoutRefusedCharacters(const QByteArray& xml)
{
    QByteArray kept;
    kept.reserve(xml.size());
    const qsizetype size = xml.size();
    for (qsizetype at = 0; at < size; ++at) {
        const uchar byte = uchar(xml.at(at));
        if (byte < 0x20 && !isXmlCharacter(byte))
            continue;
        if (byte == '&' && at + 2 < size && xml.at(at + 1) == '#') {
            const bool hex = xml.at(at + 2) == 'x';
            qsizetype end = at + (hex ? 3 : 2);
            char32_t value = 0;
            bool overflow = false;
            const qsizetype firstDigit = end;
            for (; end < size && end - firstDigit < 12; ++end) {
                const char c = xml.at(end);
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0)
                    break;
                value = value * (hex ? 16 : 10) + char32_t(digit);
                overflow = overflow || value > 0x10FFFF;
            }
            if (end > firstDigit && end < size && xml.at(end) == ';' && !overflow && value < 0x20 && !isXmlCharacter(value)) {
                at = end;
                continue;
            }
        }
        kept.append(char(byte));
    }
    return kept;
}

// Where the first byte sequence that is not UTF-8 starts, or -1.
qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        const uchar lead = p[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        char32_t lowest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            lowest = 0x10000;
        } else {
            return at;
        }
        if (at + length > size)
            return at;
        for (int i = 1; i < length; ++i) {
            if ((p[at + i] & 0xC0) != 0x80)
                return at;
            value = (value << 6) | (p[at + i] & 0x3F);
        }
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return at;
        at += length;
    }
    return -1;
}

// liborcus hands over no inline-string cells (text written into the sheet itself rather than
// the shared table, as streaming writers do); they are read here from the sheet's XML. It also
// skips a sheet whose relationship names it by an absolute path (as openpyxl writes them), so
// when it delivered no cell at all, the number, boolean and formula-result cells are read here
// too. A sheet that cannot be read to its end gives the reason, with the row where reading
// stopped: the rows before it are no class list.
std::optional<QString> readSheetXml(const QByteArray& zip, XlsxImportFactory& factory, qint64 maximumBytes, bool everyCell)
{
    const auto sheetPath = XlsxPackage::firstSheetPath(zip, maximumBytes);
    const auto sheetXml = sheetPath ? XlsxPackage::entry(zip, *sheetPath, maximumBytes) : std::nullopt;
    if (!sheetXml || (!everyCell && !sheetXml->contains("inlineStr")))
        return std::nullopt;
    QByteArray readable = withoutRefusedCharacters(*sheetXml);
    const qsizetype notUtf8 = firstInvalidUtf8(readable);
    if (notUtf8 >= 0)
        readable.truncate(notUtf8);
    QXmlStreamReader xml(readable);
    int rowInProgress = 0;
    int lastRow = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            lastRow = rowInProgress;
            rowInProgress = 0;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool numbered = false;
            const int number = xml.attributes().value(QLatin1String("r")).toInt(&numbered);
            rowInProgress = numbered && number > 0 ? number : lastRow + 1;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        const bool inlineText = type == QLatin1String("inlineStr");
        if (!inlineText && !everyCell)
            continue;
        const QString address = xml.attributes().value(QLatin1String("r")).toString();
        QString text;
        QString value;
        bool hasValue = false;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                ++depth;
                // Every run's text, phonetic hints left out.
                if (xml.name() == QLatin1String("t")) {
                    text += xml.readElementText();
                    --depth;
                } else if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                    --depth;
                } else if (xml.name() == QLatin1String("rPh")) {
                    xml.skipCurrentElement();
                    --depth;
                }
            } else if (xml.isEndElement()) {
                --depth;
            }
        }
        if (xml.hasError())
            break;
        int row = 0;
        int col = 0;
        if (!parseCellAddress(address, row, col))
            continue;
        if (inlineText) {
            factory.setFirstSheetText(row, col, text);
            continue;
        }
        // A cell without a value (only formatted, or a formula never worked out) stays empty.
        if (!hasValue)
            continue;
        bool ok = false;
        if (type.isEmpty() || type == QLatin1String("n")) {
            const double number = value.trimmed().toDouble(&ok);
            if (ok)
                factory.setFirstSheetNumber(row, col, number);
        } else if (type == QLatin1String("b")) {
            factory.setFirstSheetBoolean(row, col, value.trimmed() == QLatin1String("1"));
        } else if (type == QLatin1String("str")) {
            factory.setFirstSheetText(row, col, value);
        } else if (type == QLatin1String("s")) {
            const qulonglong index = value.trimmed().toULongLong(&ok);
            if (const std::string* shared = ok ? factory.sharedString(size_t(index)) : nullptr)
                factory.setFirstSheetText(row, col, QString::fromStdString(*shared));
        }
    }
    if (notUtf8 < 0 && !xml.hasError())
        return std::nullopt;
    const QString reason = notUtf8 >= 0 ? Strings::localized(QStringLiteral("EXCEL_TEXT_NOT_UTF8")) : xml.errorString();
    const int stoppedAt = rowInProgress > 0 ? rowInProgress : lastRow + 1;
    return Strings::localized(QStringLiteral("EXCEL_SHEET_UNREADABLE")).arg(QString::number(stoppedAt), reason);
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
    m_firstSheet.reset();
    // Read once, only from a regular file (a pipe would wait for a writer for good), and
    // parsed from memory, so the file checked is the file read.
    const RegularFile::Read file = RegularFile::read(path, maximumFileBytes);
    if (file.fault == RegularFile::Fault::TooLarge) {
        m_error = text("EXCEL_FILE_TOO_LARGE").arg(maximumFileBytes / (1024 * 1024));
        return false;
    }
    if (!file.ok()) {
        m_error = text("EXCEL_FILE_UNREADABLE").arg(file.reason);
        return false;
    }
    return loadBytes(file.content);
}

bool XlsxBook::checkZipDirectory(const QByteArray& bytes)
{
    QBuffer file;
    file.setData(bytes);
    ZipDirectory directory;
    if (!file.open(QIODevice::ReadOnly) || !directory.read(file)) {
        m_error = text("EXCEL_NOT_A_WORKBOOK");
        return false;
    }
    if (directory.totalUncompressedSize() > maximumUnpackedBytes) {
        m_error = text("EXCEL_UNPACKED_TOO_LARGE").arg(maximumUnpackedBytes / (1024 * 1024));
        return false;
    }
    // A class list never needs the large-file zip records.
    if (directory.usesLargeFileRecords()) {
        m_error = text("EXCEL_NOT_A_WORKBOOK");
        return false;
    }
    if (!directory.contains(QStringLiteral("xl/workbook.xml"))) {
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
    auto sheet = std::make_unique<XlsxSheet>();
    XlsxImportFactory factory(*sheet, maximumRows, maximumColumns, maximumCellTextLength);
    QString readFailure;
    try {
        orcus::orcus_xlsx reader(&factory);
        reader.read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception& e) {
        readFailure = text("EXCEL_READ_FAILED").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        readFailure = text("EXCEL_READ_FAILED").arg(QString());
    }
    if (!readFailure.isEmpty()) {
        // A first sheet broken part-way is said with its row; any other fault as liborcus says it.
        XlsxSheet scratch;
        XlsxImportFactory diagnosis(scratch, maximumRows, maximumColumns, maximumCellTextLength);
        m_error = readSheetXml(bytes, diagnosis, maximumUnpackedBytes, true).value_or(readFailure);
        return false;
    }
    if (factory.hasFirstSheet()) {
        if (const auto unreadable = readSheetXml(bytes, factory, maximumUnpackedBytes, sheet->cellCount() == 0)) {
            m_error = *unreadable;
            return false;
        }
    }
    if (!factory.refusal().isEmpty()) {
        m_error = factory.refusal();
        return false;
    }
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
