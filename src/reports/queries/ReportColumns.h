#pragma once

#include "ResultSet.h"

#include <QDateTime>
#include <QString>

// Reading the report columns the same way in every record: an absent text is "", a missing
// pedometer is -1. The records look their columns up once per statement, by name, and then read
// every row by position.
namespace ReportColumns {

inline QString text(const ResultSet& row, int column)
{
    const QString value = row.stringForColumnIndex(column);
    return value.isNull() ? QStringLiteral("") : value;
}

inline qint64 pedometerNumber(const ResultSet& row, int column)
{
    return row.columnIndexIsNull(column) ? -1 : row.longForColumnIndex(column);
}

// Stored read times are "yyyy-MM-dd HH:mm:ss" local time; that form is read directly, because a
// general date parser costs more than the rest of a workout row. Any other form goes to the result
// set's reading, and a bare "yyyy-MM-dd" is the day's start.
QDateTime readTime(const ResultSet& row, int column);

// The columns that the summary and physical-activity statements share, looked up by name.
struct Totals {
    explicit Totals(const ResultSet& rows);
    int instructorName, gradeName, className, classId, firstName, lastName, steps, mvpa, activeTime, days;
};

}
