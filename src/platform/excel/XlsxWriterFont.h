#pragma once

// A font of a workbook being written. The writer keeps fonts inside formats, so a font is the
// settings a format takes over when it is given the font.
class XlsxWriterFont {
public:
    void setBold(bool on) { m_bold = on; }
    bool isBold() const { return m_bold; }

private:
    bool m_bold = false;
};
