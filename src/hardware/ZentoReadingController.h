#pragma once

#include "ChooseStudentDelegate.h"
#include "ModelTypes.h"
#include "Reader.h"
#include "Scheduler.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class ChooseStudent;
class PedometerData;
class ReaderView;

// The reading screen's side of the Zento road: a pedometer linked to a USB reader is looked up
// in the selected class, its data block is requested and stored as a workout, and the link is
// ended, clearing the pedometer only once its workout is stored and clearing is allowed. A
// reading whose roster entry is gone by then goes to the choose-student dialog.
class ZentoReadingController : public QObject, public ChooseStudentDelegate {
    Q_OBJECT
public:
    static constexpr Scheduler::Duration readWarningDelay{2000};

    explicit ZentoReadingController(ReaderView& view);
    ~ZentoReadingController() override;

    // The reader's reports, as the reading screen receives them.
    void linkedToReader(Reader& reader, quint8 spm, qint64 userId);
    bool receivedAllData(const PedometerData& data, Reader& reader);
    bool allDataProgress(double percent, Reader& reader, qint64 userId);
    bool receivedError(qint32 code, Reader& reader, qint64 userId);
    // 2.0 s after a read was started: the class tree shows the student as being read.
    void readWarning();
    // A reader was unplugged; a pedometer it was reading is a bad read.
    void readerRemoved(const ReaderPtr& reader);
    // The tab was left: no read is awaited any more, so nothing may fire or mark a bad read
    // while another tab is shown.
    void stopReading();

    // The choose-student dialog's ends.
    void addWorkout(const WorkoutPtr& workout) override;
    void saveCancelled() override;
    void readingAlreadyStored(const RosterPtr& roster) override;
    // The open file changed: a reading awaiting a student of the old file is dropped, and no
    // read of the old file's entries is awaited any more.
    void databaseChanged();

    ChooseStudent* dialog() const { return m_dialog.get(); }
    bool hasWarningTimer() const { return m_warningTimer != 0; }

private:
    struct ActiveRead {
        RosterPtr roster;
        qint64 userId = 0;
    };
    void stopWarningTimer();
    void watchReaders();
    void forgetDialog();
    void openDialog(const PedometerData& data);

    ReaderView& m_view;
    std::unique_ptr<ChooseStudent> m_dialog;
    TimerId m_warningTimer = 0;
    Scheduler* m_timerScheduler = nullptr;
    // The roster entry each reader is reading, from its link to its data block or error.
    QHash<Reader*, ActiveRead> m_reads;
    bool m_watchingReaders = false;
};
