#pragma once

#include "ModelTypes.h"

// What the choose-student dialog tells the reading screen when it ends.
class ChooseStudentDelegate {
public:
    virtual ~ChooseStudentDelegate() = default;
    // The reading was stored for the chosen student.
    virtual void addWorkout(const WorkoutPtr& workout) = 0;
    // The user confirmed that the reading is to be discarded.
    virtual void saveCancelled() = 0;
    // The chosen student's latest workout already holds this reading, so nothing was stored.
    virtual void readingAlreadyStored(const RosterPtr& roster) = 0;
};
