#pragma once

#include "SummaryReport.h"

#include <QList>

// The weekly and monthly pages' per-student "Total" records.
namespace StudentTotals {

// The Total record of one student's records: a copy of the first with the summed steps, MVPA,
// activity time and days, averages that drop the remainder (0 over 0 days), "Total" as its
// week, empty instructor, grade and class, and no pedometer. Sums that pass the 32-bit fields
// stop at their limits.
SummaryReport totalOf(const QList<SummaryReport>& group);

// The records grouped by student in the order each student first appears, each student's
// records in their own order, followed by the student's Total record when withTotals is set.
QList<SummaryReport> groupedByStudent(const QList<SummaryReport>& records, bool withTotals);

}
