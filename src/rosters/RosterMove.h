#pragma once

#include "ModelTypes.h"

#include <QString>
#include <QtGlobal>

// Moving a student's roster entry to another class without losing its history. When the class
// already holds an entry of the student, the workouts go over to that entry and the old entry
// is removed, in one transaction; otherwise the entry itself changes class. Either way the
// student keeps the pedometer unless another entry of the class holds it, and then gets a free
// one there.
class RosterMove {
public:
    struct Result {
        bool moved = false;
        RosterPtr entry;              // the student's entry in the target class
        qint64 previousNumber = 0;    // the pedometer number before the move (0: none)
        qint64 newNumber = 0;         // the pedometer number after the move (0: none)
        bool pedometerTaken = false;  // the previous pedometer was taken in the target class
    };

    static Result move(const RosterPtr& entry, const PeClassPtr& target);

    // The alert after a refused move: the student and the workouts stay in `from`.
    static void reportFailure(const PeClassPtr& from);
    // The informational alert after a move that had to give the student another pedometer.
    static void reportPedometerChange(const Result& result, const PeClassPtr& target);
};
