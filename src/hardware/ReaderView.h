#pragma once

#include "DeletableTable.h"
#include "ModelTypes.h"
#include "PedometerData.h"
#include "Reader.h"
#include "ReaderDelegate.h"
#include "Scheduler.h"
#include "WorkoutEntry.h"
#include "ZentoReadingController.h"

#include "KYTTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class HardwareStatus;
class QWidget;
class VelkoReader;
class WorkoutTableModel;

using VelkoReaderPtr = std::shared_ptr<VelkoReader>;
using KYTPedometerDataPtr = std::shared_ptr<KYTPedometerData>;

// The working area of the upload tab: turns pedometer readings into stored workouts of the
// students of the selected class, lists the workouts stored in this visit of the tab, keeps the
// students whose reading failed, and marks every roster entry's reading state so that the class
// tree colours the student. One view serves the hub and every attached USB reader.
class ReaderView : public QObject, public ReaderDelegate, public DeleteListener {
    Q_OBJECT
public:
    // Reading states of a roster entry.
    enum ReadingState : int { NotRead = 0, BadRead = 1, Recorded = 2, Reading = 3 };
    // A reader still reading this long after it was made is a bad read.
    static constexpr Scheduler::Duration readingTimeout{58000};
    static constexpr Scheduler::Duration pingInterval{1500};
    // Tries to store one pedometer's reading in one visit before it is told to stop.
    static constexpr int maxStoreAttempts = 3;

    // With a USB reader, this view becomes its delegate.
    explicit ReaderView(HardwareStatus& status, ReaderPtr reader = nullptr, QObject* parent = nullptr);
    ~ReaderView() override;

    // The table and its frame; made on first use, so the logic runs without a display.
    QWidget* view();
    DeletableTable* workoutTable() const { return m_workoutTable; }
    WorkoutTableModel* workoutModel() const { return m_model; }

    void viewWillAppear() {}
    void viewDidAppear();
    void viewWillDisappear();
    bool isShown() const { return m_shown; }

    void setupVelkoManager();
    void pingTimerExpired();
    void connectToReader(const ReaderPtr& reader);
    void clearData();
    void setClassList(const std::optional<QList<PeClassPtr>>& classList);
    QList<PeClassPtr> classList() const { return m_classList; }
    int numberOfItemsInClassList() const { return int(m_classList.size()); }
    QString classListItemAtIndex(int index) const;

    void updateRosterView();
    void updateBadReadList(const RosterPtr& roster);
    void addWorkout(const WorkoutPtr& workout);
    void deletePressed() override;
    // Deletes the workouts shown at those rows; a row whose delete failed stays. A student left
    // without a workout of this visit is not read any more, one fewer is counted, and the
    // pedometer may be read again.
    void deleteRows(const QList<int>& rows);
    // A listed workout was given to another student of its class.
    void workoutReassigned(const RosterPtr& from, const RosterPtr& to);
    // The open file changed: nothing of the old one stays listed, counted or marked.
    void databaseChanged();

    // Whether a reading for the entry is one that is stored already: the entry's latest stored
    // workout holds its values, or a workout of this visit from that pedometer does (also when
    // it was given to another student since), or another student of the class has a workout of
    // its values, of any day. The entry then shows what it has.
    bool repeatsAStoredReading(const RosterPtr& roster, const PedometerData& data, qint64 pedometerNumber);
    // The entry's reading is in the file: it shows as recorded and is no longer a bad read. A
    // student shown as recorded counts as recorded once in this visit, stored now or not.
    void showAsRecorded(const RosterPtr& roster);

    // The sensor-data callback: one passed-on reading of a pedometer connection.
    void sensorDataReceived(const KYTPedometerConnectionPtr& connection,
                            const KYTPedometerDataPtr& data, qint64 userId, qint64 rssi);
    // The hub manager's report of a pedometer that keeps failing.
    void hardwareIssueReported(qint64 userId);
    void handleVersion2DataFromVelko(const VelkoReaderPtr& reader, const KYTPedometerDataPtr& data,
                                     qint64 rssi);
    void postWorkouWithData(const PedometerDataPtr& data, const VelkoReaderPtr& reader);
    void removeBadworkoutForRoster(const RosterPtr& roster);

    // The USB reader's reports (the Zento reading road).
    void linkedToReader(Reader& reader, quint8 spm, qint64 userId) override;
    bool receivedAllData(const PedometerData& data, Reader& reader) override;
    bool allDataProgress(double percent, Reader& reader, qint64 userId) override;
    bool receivedError(qint32 code, Reader& reader, qint64 userId) override;
    // The Zento road with its choose-student dialog.
    ZentoReadingController& zento() { return m_zento; }
    HardwareStatus& status() const { return m_status; }

    ReaderPtr reader() const { return m_reader; }
    QList<WorkoutEntryPtr> workouts() const { return m_workouts; }
    QList<RosterPtr> badReads() const { return m_badReads; }
    // Nothing until the view was first shown, and again after it was cleared.
    std::optional<QList<VelkoReaderPtr>> velkoReaders() const { return m_velkoReaders; }
    bool hasPingTimer() const { return m_pingTimer != 0; }
    bool isClearedDataColumnVisible() const { return m_clearedDataColumnVisible; }

    // "%1 (%2)": the class's name and its instructor's name.
    static QString getIdentifierForClass(const PeClassPtr& peClass);
    // The selected class's roster entry of a user id, as every road looks it up.
    static RosterPtr findRoster(qint64 userId);

private:
    void startPingTimer();
    void stopPingTimer();
    void dropReaderOfConnection(const KYTPedometerConnectionPtr& connection);
    void dropReader(const VelkoReaderPtr& reader);
    void reloadTable();
    void storeFailed(const RosterPtr& roster, const VelkoReaderPtr& reader);
    bool isAlreadyStored(const RosterPtr& roster, const PedometerData& data) const;
    // Whether the reading is stored already for another student of the entry's class (with the
    // same read time where the reading carries the pedometer's own). Readings of all zeros are
    // alike for every student and are never taken for another's.
    bool isAnotherStudentsReading(const RosterPtr& roster, const PedometerData& data, bool sameReadTime) const;
    // The reading is another student's: this entry has none of this visit.
    void showAsNotRead(const RosterPtr& roster);
    void setDelegateOfAttachedReaders(ReaderDelegate* delegate);
    bool hasListedWorkout(const RosterPtr& roster) const;

    HardwareStatus& m_status;
    ReaderPtr m_reader;
    QList<WorkoutEntryPtr> m_workouts;
    QList<RosterPtr> m_badReads;
    QList<PeClassPtr> m_classList;
    std::optional<QList<VelkoReaderPtr>> m_velkoReaders;
    // Failed stores per pedometer number in this visit.
    QHash<qint64, int> m_storeFailures;
    // Pedometers whose reading of this visit is stored for another student: told to stop.
    QSet<qint64> m_readingsOfOthers;
    // Students shown as recorded without a workout listed in this visit, each counted once.
    QList<RosterPtr> m_countedWithoutWorkout;
    TimerId m_pingTimer = 0;
    bool m_shown = false;
    bool m_clearedDataColumnVisible = false;
    bool m_observingHub = false;

    WorkoutTableModel* m_model = nullptr;
    QPointer<QWidget> m_view;
    QPointer<DeletableTable> m_workoutTable;
    ZentoReadingController m_zento{*this};
};
