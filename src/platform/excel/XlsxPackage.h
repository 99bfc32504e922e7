#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The parts of an .xlsx zip that the reader looks at itself: one entry's bytes, inflated
// within the size its directory declares (the directory's total was checked beforehand).
namespace XlsxPackage {

std::optional<QByteArray> entry(const QByteArray& zip, const QByteArray& name, qint64 maximumBytes);
// The zip path of the workbook's first sheet ("xl/worksheets/sheet1.xml"), from the workbook
// and its relationships.
std::optional<QByteArray> firstSheetPath(const QByteArray& zip, qint64 maximumBytes);

} // namespace XlsxPackage
