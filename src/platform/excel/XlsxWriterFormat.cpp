/*
 * Passes each setting on to a libxlsxwriter format and keeps its own note of bold, the number
 * format and whether anything was set. Sheets read these notes to choose the handle for a cell and
 * to measure how wide a value shows.
 */
#include "XlsxWriterFormat.h"

#include "XlsxCellText.h"
#include "XlsxWriterBook.h"
#include "XlsxWriterFont.h"

#include <xlsxwriter.h>

void XlsxWriterFormat::setAlignH(AlignH alignment)
{
    m_plain = false;
    switch (alignment) {
    case AlignH::General: format_set_align(m_format, LXW_ALIGN_NONE); break;
    case AlignH::Left: format_set_align(m_format, LXW_ALIGN_LEFT); break;
    case AlignH::Centre: format_set_align(m_format, LXW_ALIGN_CENTER); break;
    case AlignH::Right: format_set_align(m_format, LXW_ALIGN_RIGHT); break;
    }
}

void XlsxWriterFormat::setFont(const XlsxWriterFont& font)
{
    m_bold = font.isBold();
    if (m_bold) {
        format_set_bold(m_format);
        m_plain = false;
    }
}

void XlsxWriterFormat::setNumFormat(int number)
{
    // From 164 on, the number stands for a text kept by the book; below that it is a built-in
    // index. An unknown custom number or a negative one leaves the format as it was.
    if (number >= firstCustomNumFormat) {
        const QString text = m_book.customNumFormat(number);
        if (text.isEmpty())
            return;
        format_set_num_format(m_format, text.toUtf8().constData());
    } else if (number >= 0) {
        format_set_num_format_index(m_format, uint8_t(number));
    } else {
        return;
    }
    m_numFormat = number;
    // The cached text belongs to the previous number; displayLength would go on measuring with it.
    m_customText.clear();
    m_plain = false;
}

QString XlsxWriterFormat::displayText(double value) const
{
    if (m_numFormat >= firstCustomNumFormat)
        return XlsxCellText::number(value, m_book.customNumFormat(m_numFormat));
    return XlsxCellText::number(value, m_numFormat);
}

int XlsxWriterFormat::displayLength(double value) const
{
    if (m_numFormat >= firstCustomNumFormat) {
        // Looked up once: the custom text of a format does not change after it is set.
        if (m_customText.isEmpty())
            m_customText = m_book.customNumFormat(m_numFormat);
        return XlsxCellText::length(value, m_customText);
    }
    return XlsxCellText::length(value, m_numFormat);
}
