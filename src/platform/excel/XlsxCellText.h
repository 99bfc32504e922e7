#pragma once

#include <QString>

// How a spreadsheet program shows a number in a given number format, as far as column widths
// need it: "General", the common built-in formats and the custom duration and percent formats.
// Any other format reads as "General".
class XlsxCellText {
public:
    XlsxCellText() = delete;

    static QString number(double value, int builtInFormat);
    static QString number(double value, const QString& customFormat);
    static QString general(double value);

    // The number of characters of the same texts, worked out without making them: column
    // widths measure every number written, which is millions in a large workbook.
    static int length(double value, int builtInFormat);
    static int length(double value, const QString& customFormat);
};
