#pragma once

#include "ModelTypes.h"

#include <QtGlobal>

// What the class tree needs from the window that hosts it (the application delegate): the
// selected tab, the upload tab's counters and warning, and the tabs that follow the selection.
// Every operation has a harmless default so a host implements only what it has.
class ClassTreeHost {
public:
    enum Tab : int { ClassSetupTab = 0, UploadTab = 1, PedometerSetupTab = 2, ReportsTab = 3 };

    virtual ~ClassTreeHost() = default;

    // Index of the selected tab.
    virtual int currentTabSelected() const { return ClassSetupTab; }
    // Workouts recorded since the upload tab's counter line was last cleared.
    virtual qint64 totalWorkoutsRecorded() const { return 0; }
    // True while the upload tab lists unfinished readings (its bad-read list is present).
    virtual bool hasBadPedometerReads() const { return false; }
    // The incomplete-upload warning; true lets the caller go on.
    virtual bool showBadUploadPedometerWarning() { return true; }
    virtual void clearWorkoutsRecordedTextField() {}
    virtual void updateWorkoutsRecordedAddingCount(qint64 count) { Q_UNUSED(count); }

    // The "Class Setup" tab hears what kind of row was chosen.
    virtual void instructorSelectedInOutline() {}
    virtual void gradeSelectedInOutline() {}
    virtual void peClassSelectedInOutline() {}
    virtual void rosterSelectedInOutline(const RosterPtr& roster) { Q_UNUSED(roster); }
    virtual void selectionClearedInOutline() {}
    // The "Reports" tab refills its page for the new selection.
    virtual void updateReportsWithViewReported(bool viewReported) { Q_UNUSED(viewReported); }
};
