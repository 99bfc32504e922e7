/*
 * Keeps cells in one hash keyed by row and column, with the bounds of the used area beside it. The
 * setters go through store, which widens the bounds and then inserts; the read methods look a cell
 * up by the same key and fall back when it is missing or of another kind.
 */
#include "XlsxSheet.h"

#include <algorithm>

XlsxSheet::CellType XlsxSheet::cellType(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    return it == m_cells.constEnd() ? Empty : it->type;
}

std::optional<QString> XlsxSheet::readStr(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    if (it == m_cells.constEnd() || it->type != Text)
        return std::nullopt;
    return it->text;
}

double XlsxSheet::readNum(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    if (it == m_cells.constEnd() || (it->type != Number && it->type != Boolean))
        return 0;
    return it->number;
}

void XlsxSheet::store(int row, int col, Cell cell)
{
    if (row < 0 || col < 0)
        return;
    // The first cell sets all four bounds, so this test must come before the insert below;
    // starting from the members' zeros would stretch the area to row 0 and column 0.
    if (m_cells.isEmpty()) {
        m_firstRow = m_lastRow = row;
        m_firstCol = m_lastCol = col;
    } else {
        m_firstRow = std::min(m_firstRow, row);
        m_lastRow = std::max(m_lastRow, row);
        m_firstCol = std::min(m_firstCol, col);
        m_lastCol = std::max(m_lastCol, col);
    }
    m_cells.insert(key(row, col), std::move(cell));
}

void XlsxSheet::setText(int row, int col, const QString& text)
{
    store(row, col, {Text, text, 0});
}

void XlsxSheet::setNumber(int row, int col, double value)
{
    store(row, col, {Number, QString(), value});
}

void XlsxSheet::setBoolean(int row, int col, bool value)
{
    store(row, col, {Boolean, QString(), value ? 1.0 : 0.0});
}
