#pragma once

#include <QString>

#include <vector>

struct lxw_worksheet;
class XlsxWriterBook;
class XlsxWriterFormat;

// One sheet of a workbook being written, owned by its book. Every write says whether it was
// taken; the book's lastError tells why not. In a book of constant memory, rows go strictly in
// order: a row before the one being written can no longer be changed.
class XlsxWriterSheet {
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;
    // The most characters a cell holds; a longer text is cut (with a log line).
    static constexpr int maxTextLength = 32767;

    // The text is always a text cell, even when it looks like a number or a formula.
    bool writeStr(int row, int col, const QString& text, const XlsxWriterFormat* format);
    bool writeNum(int row, int col, double value, const XlsxWriterFormat* format);
    // Width in characters; below 0 fits the column to the widest value written in it, which
    // is measured when the book is saved. The last setting of a column holds.
    bool setCol(int firstCol, int lastCol, double width, const XlsxWriterFormat* format,
                bool hidden = false);

    QString name() const { return m_name; }
    // The widest value written in the column so far, in characters (0 when none).
    double widestValue(int col) const;
    // The width the column gets when the book is saved; negative when it keeps the default.
    double columnWidth(int col) const;

    // A text as it can be stored: control characters that spreadsheet files cannot hold are
    // dropped, and a text longer than a cell holds is cut.
    static QString storableText(const QString& text, bool* wasCut = nullptr);

private:
    friend class XlsxWriterBook;
    XlsxWriterSheet(XlsxWriterBook& book, lxw_worksheet* sheet, QString name)
        : m_book(book), m_sheet(sheet), m_name(std::move(name)) {}
    bool checkCell(int row, int col);
    void measure(int col, double characters);
    // Hands the columns' final widths to the writer.
    bool applyColumns();

    struct Column {
        enum class Mode { Unset, Fit, Fixed } mode = Mode::Unset;
        double width = 0;
        const XlsxWriterFormat* format = nullptr;
        bool hidden = false;
        double widest = 0;
    };

    XlsxWriterBook& m_book;
    lxw_worksheet* m_sheet;
    QString m_name;
    std::vector<Column> m_columns;
};
