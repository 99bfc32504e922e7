#pragma once

#include <QString>
#include <QVariantList>

// How a report statement reaches the workouts: through each selected roster entry's workouts
// (the roster index), or by reading the Workout table straight through. The table has no index on
// the read time, so for a small selection the first is far cheaper, and for most of a file the
// second (a week of the whole file: one pass instead of a random read per stored workout).
enum class WorkoutAccess { ByRoster, ByScan };

// A report statement as it is run: fixed SQL text and the values bound to its placeholders.
struct ReportStatement {
    QString sql;
    QVariantList arguments;
};
