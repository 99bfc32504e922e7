#pragma once

#include "HardwareStatus.h"
#include "UploadDataView.h"
#include "UploadHost.h"
#include "UploadTabLink.h"

#include <QPointer>

class AppDelegate;
class QLabel;

// The "Upload Pedometer Data" tab and the hardware status as the shell drives them, and the
// shell as the upload tab sees its host: the open database, the selected tab, the class tree's
// re-sort, and the main window's counters and "Workouts Recorded" line in its status bar.
class UploadDataLink final : public UploadTabLink, public UploadHost {
public:
    UploadDataLink();
    ~UploadDataLink() override;

    void setAppDelegate(AppDelegate* appDelegate) { m_appDelegate = appDelegate; }
    HardwareStatus& status() { return m_status; }
    UploadDataView& uploadDataView() { return m_uploadDataView; }

    // UploadTabLink
    QWidget* view() override;
    void clearWorkoutsRecordedTextField() override { m_status.clearWorkoutsRecordedTextField(); }
    void updateReadersAndHubCount() override { m_status.updateReadersAndHubCount(); }
    void setHubCountVisible(bool visible) override;
    bool showBadUploadPedometerWarning() override { return m_status.showBadUploadPedometerWarning(); }
    void hubIsActive() override { m_status.hubIsActive(); }
    void updateWorkoutsRecordedAddingCount(qint64 count) override
    {
        m_status.updateWorkoutsRecordedAddingCount(count);
    }
    qint64 totalWorkoutsRecorded() const override { return m_status.totalWorkoutsRecorded(); }
    bool hasBadPedometerReads() const override { return m_status.badPedometerReads().has_value(); }
    void databaseChanged() override { m_uploadDataView.databaseChanged(); }

    // UploadHost
    DataModel* dataModel() const override;
    int currentTabSelected() const override;
    void updateSort() override;
    void forgetLastShouldSelectClass() override;
    void showWorkoutsRecordedText(const QString& text) override;
    void showReaderAndHubCounts(qint64 readers, qint64 hubs) override;
    void setupTabBecameReady(const QString& label) override;
    QWidget* window() const override;
    void selectClass(const PeClassPtr& peClass) override;
    void showDistressPedometerWarning(const KYTSensorConnectionPtr& connection) override;
    void updateQuenzoHubTextString() override;

private:
    void ensureStatusFields();

    AppDelegate* m_appDelegate = nullptr;
    HardwareStatus m_status;
    UploadDataView m_uploadDataView;
    QPointer<QLabel> m_workoutsRecordedField;
    QPointer<QLabel> m_countsField;
    bool m_hubCountVisible = true;
};
