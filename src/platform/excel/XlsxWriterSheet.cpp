#include "XlsxWriterSheet.h"

#include "SystemLog.h"
#include "XlsxCellText.h"
#include "XlsxWriterBook.h"
#include "XlsxWriterFormat.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

// Spreadsheet programs show bold text a little wider.
constexpr double boldFactor = 1.1;
// Room for the cell's margins beside the widest value.
constexpr double padding = 1.0;
// The widest column Excel allows, in characters; fixed and fitted widths are both capped to it.
constexpr double widestColumn = 255.0;
// What the writer gives a column whose fit found nothing to fit.
constexpr double defaultWidth = 8.43;

// XML, and so a spreadsheet file, cannot hold these; a lone surrogate becomes a replacement
// character when the text is encoded.
bool isStorable(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u == 0x9 || u == 0xA || u == 0xD;
    return u != 0xFFFE && u != 0xFFFF;
}

// Characters of the widest line: a text with line breaks is as wide as its longest line.
double widthOf(const QString& text)
{
    int widest = 0;
    int current = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            widest = std::max(widest, current);
            current = 0;
            continue;
        }
        // A surrogate pair is two QChars but one character, so its second half is not counted.
        if (!c.isLowSurrogate())
            ++current;
    }
    // No line break follows the last line, so it is compared here: "ab\ncde" arrives with widest 2
    // and current 3 and gives 3.
    return std::max(widest, current);
}

} // namespace

QString XlsxWriterSheet::storableText(const QString& text, bool* wasCut)
{
    QString kept = text;
    if (!std::all_of(text.begin(), text.end(), isStorable))
        kept.removeIf([](QChar c) { return !isStorable(c); });
    // The limit counts characters; a pair of surrogates is one and is never split.
    int cutAt = -1;
    // size() counts UTF-16 units, which are never fewer than the characters, so a text that fits
    // by size needs no counting.
    if (kept.size() > maxTextLength) {
        int characters = 0;
        for (int i = 0; i < kept.size(); ++i) {
            if (kept.at(i).isLowSurrogate())
                continue;
            // In a text of plain letters the 32768th is at index 32767, and truncating there keeps
            // 32767 of them.
            if (++characters > maxTextLength) {
                cutAt = i;
                break;
            }
        }
    }
    if (wasCut)
        *wasCut = cutAt >= 0;
    if (cutAt >= 0)
        kept.truncate(cutAt);
    return kept;
}

bool XlsxWriterSheet::checkCell(int row, int col)
{
    if (!m_sheet)
        return m_book.fail(QStringLiteral("the workbook is already saved"));
    // Must come before the casts to the library's types: lxw_col_t has 16 bits, so column 65536
    // would wrap to 0 and overwrite the first column.
    if (row < 0 || row >= maxRows || col < 0 || col >= maxColumns)
        return m_book.fail(QStringLiteral("cell %1, %2 of sheet \"%3\" is outside the sheet")
                               .arg(row)
                               .arg(col)
                               .arg(m_name));
    return true;
}

void XlsxWriterSheet::measure(int col, double characters)
{
    if (size_t(col) >= m_columns.size())
        m_columns.resize(size_t(col) + 1);
    Column& column = m_columns[size_t(col)];
    column.widest = std::max(column.widest, characters);
}

bool XlsxWriterSheet::writeStr(int row, int col, const QString& text, const XlsxWriterFormat* format)
{
    if (!checkCell(row, col))
        return false;
    bool cut = false;
    const QString stored = storableText(text, &cut);
    if (cut)
        SystemLog::write(QStringLiteral("Varnix: a text of %1 characters was cut to %2 in cell %3, %4 of sheet \"%5\".")
                             .arg(text.size())
                             .arg(maxTextLength)
                             .arg(row)
                             .arg(col)
                             .arg(m_name));
    const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col),
                                                   stored.toUtf8().constData(),
                                                   format ? format->cellHandle() : nullptr);
    if (error != LXW_NO_ERROR)
        return m_book.fail(error);
    // Measured on the stored text, so dropped characters and a cut tail do not widen the column.
    // Ten bold characters count as 11.
    measure(col, widthOf(stored) * (format && format->isBold() ? boldFactor : 1.0));
    return true;
}

bool XlsxWriterSheet::writeNum(int row, int col, double value, const XlsxWriterFormat* format)
{
    if (!checkCell(row, col))
        return false;
    // A number cell cannot hold infinity or NaN. The failure is kept by the book, so its save will
    // return false as well.
    if (!std::isfinite(value))
        return m_book.fail(QStringLiteral("cell %1, %2 of sheet \"%3\" would hold no number")
                               .arg(row)
                               .arg(col)
                               .arg(m_name));
    const lxw_error error = worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value,
                                                   format ? format->cellHandle() : nullptr);
    if (error != LXW_NO_ERROR)
        return m_book.fail(error);
    // Without a format the value is measured with number format 0, which is also what a new
    // XlsxWriterFormat starts with.
    const int shown = format ? format->displayLength(value) : XlsxCellText::length(value, 0);
    measure(col, shown * (format && format->isBold() ? boldFactor : 1.0));
    return true;
}

bool XlsxWriterSheet::setCol(int firstCol, int lastCol, double width, const XlsxWriterFormat* format,
                             bool hidden)
{
    if (!m_sheet)
        return m_book.fail(QStringLiteral("the workbook is already saved"));
    // NaN has to be refused here: it compares false with 0 below and would pass as a fixed width.
    if (firstCol < 0 || lastCol < firstCol || lastCol >= maxColumns || !std::isfinite(width))
        return m_book.fail(QStringLiteral("columns %1 to %2 of sheet \"%3\" cannot be set")
                               .arg(firstCol)
                               .arg(lastCol)
                               .arg(m_name));
    if (size_t(lastCol) >= m_columns.size())
        m_columns.resize(size_t(lastCol) + 1);
    // Each setting is overwritten, so a later call replaces an earlier one completely, but widest
    // is left alone and values already measured still count. Only the pointer to the format is
    // kept, so the format must live until the book is saved.
    for (int col = firstCol; col <= lastCol; ++col) {
        Column& column = m_columns[size_t(col)];
        column.mode = width < 0 ? Column::Mode::Fit : Column::Mode::Fixed;
        column.width = width;
        column.format = format;
        column.hidden = hidden;
    }
    return true;
}

double XlsxWriterSheet::widestValue(int col) const
{
    return col >= 0 && size_t(col) < m_columns.size() ? m_columns[size_t(col)].widest : 0;
}

double XlsxWriterSheet::columnWidth(int col) const
{
    if (col < 0 || size_t(col) >= m_columns.size())
        return -1;
    const Column& column = m_columns[size_t(col)];
    switch (column.mode) {
    case Column::Mode::Unset: return -1;
    case Column::Mode::Fixed: return std::min(column.width, widestColumn);
    case Column::Mode::Fit:
        // A widest value of 10 gives ceil(10 + 1) = 11, and 300 is capped at 255.
        return column.widest > 0 ? std::min(std::ceil(column.widest + padding), widestColumn) : defaultWidth;
    }
    return -1;
}

bool XlsxWriterSheet::applyColumns()
{
    // In constant memory the writer still holds the last row it was given and would give that
    // row's cells without a format of their own the formats of the columns set below, so the
    // last row would look like the header. It goes out first, as every earlier row did.
    if (m_sheet->optimize)
        lxw_worksheet_write_single_row(m_sheet);
    // Runs of equal columns become one setting: the writer keeps each setting as given, and
    // settings that overlap make a file spreadsheet programs call damaged.
    const int count = int(m_columns.size());
    int col = 0;
    while (col < count) {
        const Column& first = m_columns[size_t(col)];
        if (first.mode == Column::Mode::Unset) {
            ++col;
            continue;
        }
        const double width = columnWidth(col);
        int last = col;
        while (last + 1 < count) {
            const Column& next = m_columns[size_t(last) + 1];
            if (next.mode == Column::Mode::Unset || columnWidth(last + 1) != width
                || next.format != first.format || next.hidden != first.hidden)
                break;
            ++last;
        }
        lxw_row_col_options options{};
        options.hidden = first.hidden ? 1 : 0;
        const lxw_error error = worksheet_set_column_opt(m_sheet, lxw_col_t(col), lxw_col_t(last), width,
                                                         first.format ? first.format->handle() : nullptr,
                                                         &options);
        if (error != LXW_NO_ERROR)
            return m_book.fail(error);
        col = last + 1;
    }
    return true;
}
