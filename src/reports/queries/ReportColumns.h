#pragma once

#include "ResultSet.h"

#include <QString>

// Reading the report columns the same way in every record: an absent text is "", a missing
// pedometer is -1.
namespace ReportColumns {

inline QString text(const ResultSet& row, const QString& column)
{
    const QString value = row.stringForColumn(column);
    return value.isNull() ? QStringLiteral("") : value;
}

inline qint64 pedometerNumber(const ResultSet& row)
{
    const QString column = QStringLiteral("PedNumber");
    return row.columnIsNull(column) ? -1 : row.longForColumn(column);
}

}
