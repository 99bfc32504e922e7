#pragma once

#include "KYTTypes.h"
#include "ModelTypes.h"

#include <QString>

class DataModel;
class QWidget;

// What the upload tab and its reading screen need of the application around them. The
// application delegate implements it; tests give a small fake.
class UploadHost {
public:
    virtual ~UploadHost() = default;

    // The facade over the open database, or none while no file is open.
    virtual DataModel* dataModel() const = 0;
    // The index of the selected main-window tab; 1 is "Upload Pedometer Data".
    virtual int currentTabSelected() const = 0;
    // Re-sorts the class tree, which redraws the students' colours.
    virtual void updateSort() = 0;

    // The main window's "Workouts Recorded" line.
    virtual void showWorkoutsRecordedText(const QString& text) = 0;
    // The main window's counters of attached USB readers and connected paired hubs.
    virtual void showReaderAndHubCounts(qint64 readers, qint64 hubs) = 0;
    // The "Pedometer Setup" tab is relabelled and may be selected from now on.
    virtual void setupTabBecameReady(const QString& label) = 0;

    // The about window refreshes its hub firmware line.
    virtual void updateQuenzoHubTextString() {}
    // The class-tree item last asked about while incomplete reads were pending is forgotten.
    virtual void forgetLastShouldSelectClass() {}
    // A pedometer in trouble was reported by the hub framework; the set-up screen warns.
    virtual void showDistressPedometerWarning(const KYTSensorConnectionPtr& connection);
    // The window that sheets attach to.
    virtual QWidget* window() const { return nullptr; }
    // The class tree selects the class (a reading was given to a student of it).
    virtual void selectClass(const PeClassPtr& peClass) { (void)peClass; }
};
