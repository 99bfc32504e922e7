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
};
