#pragma once

#include "ReportColumn.h"
#include "ReportType.h"

#include <QString>
#include <QVariant>

#include <optional>

// How a cell writes its row field.
enum class CellFormat {
    Text,      // the text unchanged; none prints as ""
    Number,    // grouped with "," every three digits, no fraction (12,456)
    Time,      // seconds as 59:59 or 1:00:00
    Pedometer, // "" for a negative number (Total rows), else as Number
    Digits,    // plain decimal digits; "" for 0 or less (a roster entry without a pedometer)
    Gender,    // "Male", "Female", "N/A"
};

// Where a report's cell of a column comes from: the row field read by name and its format.
struct ReportCell {
    QString field;
    CellFormat format = CellFormat::Text;
};

namespace ReportCells {
// The header text; "" for a value outside 1 ... 33.
QString header(ReportColumn column);
// Nothing when `type` does not print `column` (the cell then reads "INVALID COLUMN ID").
std::optional<ReportCell> cell(ReportType type, ReportColumn column);
// The cell text of a row field's value.
QString format(const QVariant& value, CellFormat format);
}
