#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The first sheet of a workbook read by XlsxBook: the cells that hold a value, addressed by
// zero-based row and column. Only cells with a value count as used: a cell that is merely
// formatted (or a formula without a cached result) is not recorded, so it reads as empty and
// does not widen the used rows and columns.
class XlsxSheet {
public:
    // The cell kinds, numbered as the import expects them.
    enum CellType : int { Empty = 0, Number = 1, Text = 2, Boolean = 3, Blank = 4, Error = 5 };

    // Used rows and columns; the last ones are the index after the last used. An empty sheet
    // has first == last == 0.
    int firstRow() const { return m_cells.isEmpty() ? 0 : m_firstRow; }
    int lastRow() const { return m_cells.isEmpty() ? 0 : m_lastRow + 1; }
    int firstCol() const { return m_cells.isEmpty() ? 0 : m_firstCol; }
    int lastCol() const { return m_cells.isEmpty() ? 0 : m_lastCol + 1; }

    CellType cellType(int row, int col) const;
    // The cell's text, or nothing when it holds none.
    std::optional<QString> readStr(int row, int col) const;
    // The cell's number (a boolean as 0 or 1); 0 for any other cell.
    double readNum(int row, int col) const;

    // Filled by the reader.
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    void setBoolean(int row, int col, bool value);
    int cellCount() const { return int(m_cells.size()); }

private:
    struct Cell {
        CellType type = Empty;
        QString text;
        double number = 0;
    };
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    void store(int row, int col, Cell cell);

    QHash<quint64, Cell> m_cells;
    int m_firstRow = 0;
    int m_lastRow = 0;
    int m_firstCol = 0;
    int m_lastCol = 0;
};
