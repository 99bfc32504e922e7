#pragma once

#include <QtGlobal>

class QWidget;

// What the shell asks of the "Upload Pedometer Data" tab. Until the tab is linked in, it has
// no view and never holds the user back.
class UploadTabLink {
public:
    virtual ~UploadTabLink() = default;
    virtual QWidget* view() { return nullptr; }
    virtual void clearWorkoutsRecordedTextField() {}
    virtual void updateReadersAndHubCount() {}
    virtual void setHubCountVisible(bool visible) { (void)visible; }
    // Asks about incomplete readings before the tab is left; true lets the switch go on.
    virtual bool showBadUploadPedometerWarning() { return true; }
    // A paired hub was attached.
    virtual void hubIsActive() {}
    // The class tree's counts for the "Workouts Recorded" line, and whether reads failed.
    virtual void updateWorkoutsRecordedAddingCount(qint64 count) { (void)count; }
    virtual qint64 totalWorkoutsRecorded() const { return 0; }
    virtual bool hasBadPedometerReads() const { return false; }
    // Another database file was opened, or the open one is about to close.
    virtual void databaseChanged() {}
};
