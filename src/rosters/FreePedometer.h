#pragma once

#include "ModelTypes.h"

#include <QSet>
#include <QtGlobal>

// Choosing a pedometer for a new roster entry. Pedometers are unique within a class only: a
// pedometer another class uses is free here.
class FreePedometer {
public:
    // The first pedometer, by ascending number, that the class does not use and that is not
    // reserved; else a new one numbered max(1, highest) + 1; past the largest number, the lowest
    // number from 1 that the class does not use. Nothing when every number is taken.
    static PedometerPtr forClass(const PeClassPtr& peClass, const QSet<qint64>& reserved = {});
    // The pedometer with that number, made when the file has none.
    static PedometerPtr findOrCreate(qint64 pedometerNumber);
    // The numbers the class's entries hold (other than `except`).
    static QSet<qint64> numbersUsedIn(const PeClassPtr& peClass, const RosterPtr& except = nullptr);
};
