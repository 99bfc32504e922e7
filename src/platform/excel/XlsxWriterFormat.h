#pragma once

#include <QString>

struct lxw_format;
class XlsxWriterBook;
class XlsxWriterFont;

// A cell format of a workbook being written, owned by its book. Set it up before the first cell
// uses it: the writer fixes a format's look when it is first written.
class XlsxWriterFormat {
public:
    enum class AlignH { General, Left, Centre, Right };

    void setAlignH(AlignH alignment);
    void setFont(const XlsxWriterFont& font);
    // A built-in number format (below firstCustomNumFormat, e.g. 3 for "#,##0") or a number
    // given by the book's addCustomNumFormat.
    void setNumFormat(int number);

    int numFormat() const { return m_numFormat; }
    // Nothing set: cells in it look like cells without a format.
    bool isPlain() const { return m_plain; }
    // What a cell is written with: nothing for a plain format, whose look the writer would
    // otherwise look up again for every cell.
    lxw_format* cellHandle() const { return m_plain ? nullptr : m_format; }
    bool isBold() const { return m_bold; }
    // How a number in this format reads in the cell, e.g. "12,345" or "0:01:30".
    QString displayText(double value) const;
    // The characters of that text.
    int displayLength(double value) const;

    lxw_format* handle() const { return m_format; }

    // Spreadsheet files number their own formats from here on.
    static constexpr int firstCustomNumFormat = 164;

private:
    friend class XlsxWriterBook;
    XlsxWriterFormat(XlsxWriterBook& book, lxw_format* format) : m_book(book), m_format(format) {}

    XlsxWriterBook& m_book;
    lxw_format* m_format;
    int m_numFormat = 0;
    mutable QString m_customText;
    bool m_bold = false;
    bool m_plain = true;
};
