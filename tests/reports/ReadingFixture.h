#pragma once

#include "PedometerData.h"

#include <QString>

// A pedometer reading of `steps` at `readTime`, with the small fixed minutes the report tests
// store it with.
inline PedometerData readingAt(const QString& readTime, int steps)
{
    PedometerData::Fields fields;
    fields.spm = 5;
    fields.step = steps;
    fields.mvpa = 60;
    fields.actTime = 120;
    fields.readTime = readTime;
    return PedometerData(fields);
}
