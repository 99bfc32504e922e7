/*
 * Carries a pedometer reading from the link to a stored workout. linkedToReader() marks the roster
 * entry as being read and requests the data; the read then ends in receivedAllData(),
 * receivedError() or readerRemoved(), which drop the reader's entry in m_reads. A reading without
 * a roster entry goes to the dialog, which answers through the delegate methods. All reads share
 * one warning timer.
 */
#include "ZentoReadingController.h"

#include "ChooseStudent.h"
#include "HardwareStatus.h"
#include "ReaderView.h"
#include "UploadHost.h"
#include "ZentoUsbManager.h"

#include "AppManager.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "PedometerData.h"
#include "Roster.h"
#include "UserDefaults.h"
#include "VarnixLogger.h"
#include "Workout.h"

ZentoReadingController::ZentoReadingController(ReaderView& view) : m_view(view) {}

ZentoReadingController::~ZentoReadingController()
{
    stopWarningTimer();
}

void ZentoReadingController::stopWarningTimer()
{
    // The id is cancelled on the scheduler that issued it, which is why the two are kept together.
    // Both are cleared afterwards, so calling this again does nothing.
    if (m_warningTimer != 0 && m_timerScheduler)
        m_timerScheduler->cancel(m_warningTimer);
    m_warningTimer = 0;
    m_timerScheduler = nullptr;
}

void ZentoReadingController::watchReaders()
{
    // Registration waits for the first read and happens once. The manager holds the observer
    // weakly, so the destructor has nothing to deregister.
    if (m_watchingReaders)
        return;
    m_watchingReaders = true;
    QPointer<ZentoReadingController> self(this);
    ZentoUsbManager::shared().addConnectionObserver(this, [self](const ReaderPtr& reader, ZentoUsbReaderState state) {
        if (self && state == ZentoUsbReaderState::disconnected)
            self->readerRemoved(reader);
    });
}

void ZentoReadingController::linkedToReader(Reader& reader, quint8, qint64 userId)
{
    if (!CurrentlySelected::shared().peClass()) {
        reader.sendEndLink(false);
        return;
    }
    // While a reading still waits for a student, a new pedometer is turned away. Its link ends
    // with false, so it is not cleared and can be linked again later.
    if (m_dialog) {
        m_dialog->bringToFront();
        reader.sendEndLink(false);
        return;
    }
    const RosterPtr roster = ReaderView::findRoster(userId);
    // Without an entry, or for a student already recorded, nothing is asked: the reader ends
    // the link itself.
    if (!roster || roster->workoutRecorded() == RosterRecorded)
        return;
    roster->setWorkoutRecorded(RosterReading);
    m_view.updateRosterView();
    watchReaders();
    // Inserting replaces an older entry of the same reader, so at most one read is awaited per
    // reader.
    m_reads.insert(&reader, ActiveRead{roster, userId});
    reader.sendGetAllData();

    // A new link restarts the wait for all reads: with links at 0 s and 1.5 s, the warning comes
    // at 3.5 s.
    stopWarningTimer();
    QPointer<ZentoReadingController> self(this);
    m_timerScheduler = &Scheduler::shared();
    m_warningTimer = m_timerScheduler->timer(readWarningDelay, [self] {
        if (!self)
            return;
        // The one-shot timer has fired, so its id is forgotten before the view is updated;
        // otherwise hasWarningTimer() would still report it.
        self->m_warningTimer = 0;
        self->m_timerScheduler = nullptr;
        self->readWarning();
    }, false);
}

void ZentoReadingController::readWarning()
{
    m_view.updateRosterView();
}

bool ZentoReadingController::receivedAllData(const PedometerData& data, Reader& reader)
{
    // The read is over whatever follows, so unplugging the reader from here on no longer counts as
    // a bad read.
    m_reads.remove(&reader);
    // The user default is read only where clearing is allowed at all.
    const bool clear = AppManager::shared().allowsClearingOfData()
                       && UserDefaults::shared().boolValue(QStringLiteral("clearPedometerAfterReading"));
    stopWarningTimer();

    // The entry is looked up afresh by the number in the data, not taken from m_reads, so one that
    // has gone since the link leads to the dialog.
    const RosterPtr roster = ReaderView::findRoster(data.userID());
    if (!roster) {
        // The pedometer keeps its data until the reading is given to a student.
        reader.sendEndLink(false);
        openDialog(data);
        return true;
    }

    if (m_view.repeatsAStoredReading(roster, data, data.userID())) {
        // Its values are in the file already, so clearing the pedometer loses nothing.
        reader.sendEndLink(clear);
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: Pedometer %1 sent a reading that is stored already").arg(data.userID()),
            QStringLiteral("-[ReaderView receivedAllData:fromReader:]"));
        return true;
    }

    // Stored first, cleared after: a pedometer is cleared only once its workout is safe.
    DataModel* dataModel = m_view.status().host().dataModel();
    // No data model and a failed store are handled alike below: the pedometer keeps its data and
    // the student is listed as a bad read. The mask keeps the low byte of spm(), so 259 becomes 3.
    const WorkoutPtr workout =
        dataModel ? dataModel->newWorkoutForRoster(roster, qint32(data.spm() & 0xFF), data, data.userID()) : nullptr;
    if (!workout) {
        reader.sendEndLink(false);
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: The workout of pedometer %1 could not be stored").arg(data.userID()),
            QStringLiteral("-[ReaderView receivedAllData:fromReader:]"));
        m_view.updateBadReadList(roster);
        return true;
    }
    reader.sendEndLink(clear);
    m_view.addWorkout(workout);
    if (clear)
        workout->setDidClearData(true);
    VarnixLogger::common().event(VarnixLogger::EventLogType::PedometerUpload,
                                 {{QStringLiteral("Device"), QStringLiteral("ZENTO")},
                                  {QStringLiteral("Steps"), data.step()}},
                                 QStringLiteral("-[ReaderView receivedAllData:fromReader:]"));
    return true;
}

bool ZentoReadingController::allDataProgress(double, Reader&, qint64)
{
    return true;
}

bool ZentoReadingController::receivedError(qint32, Reader& reader, qint64 userId)
{
    m_reads.remove(&reader);
    const RosterPtr roster = ReaderView::findRoster(userId);
    // A student who is already recorded stays so; a late error must not turn a stored workout into
    // a bad read.
    if (roster && roster->workoutRecorded() != RosterRecorded)
        m_view.updateBadReadList(roster);
    return true;
}

void ZentoReadingController::readerRemoved(const ReaderPtr& reader)
{
    if (!reader)
        return;
    // Unplugging a reader with no read awaited changes nothing for the students.
    const auto found = m_reads.constFind(reader.get());
    if (found == m_reads.cend())
        return;
    // Copied out first, because erasing the entry invalidates the iterator.
    const RosterPtr roster = found->roster;
    m_reads.erase(found);
    if (roster && roster->workoutRecorded() == RosterReading)
        m_view.updateBadReadList(roster);
}

void ZentoReadingController::stopReading()
{
    stopWarningTimer();
    m_reads.clear();
}

void ZentoReadingController::openDialog(const PedometerData& data)
{
    UploadHost& host = m_view.status().host();
    // This controller is passed as the delegate, so the dialog's outcome comes back through
    // addWorkout(), saveCancelled() or readingAlreadyStored(). The class callback below refers to
    // the host, which has to outlive the dialog.
    m_dialog = std::make_unique<ChooseStudent>(data, data.userID(), quint8(data.spm() & 0xFF), this,
                                               host.dataModel(), host.window());
    m_dialog->setSelectClass([&host](const PeClassPtr& peClass) { host.selectClass(peClass); });
    m_dialog->showWindow();
}

// m_dialog is emptied at once, so the next link is no longer turned away, while the object itself
// lives until the event loop deletes it. An empty m_dialog is accepted.
void ZentoReadingController::forgetDialog()
{
    // The dialog may be the caller; it goes once its call has returned.
    if (ChooseStudent* dialog = m_dialog.release())
        dialog->deleteLater();
}

void ZentoReadingController::addWorkout(const WorkoutPtr& workout)
{
    // Listing the workout re-sorts the class tree already.
    m_view.addWorkout(workout);
    forgetDialog();
}

// The reading goes with the dialog, but the pedometer still has it: its link was ended without
// clearing before the dialog opened.
void ZentoReadingController::saveCancelled()
{
    forgetDialog();
}

void ZentoReadingController::readingAlreadyStored(const RosterPtr& roster)
{
    m_view.showAsRecorded(roster);
    forgetDialog();
}

void ZentoReadingController::databaseChanged()
{
    // This has to come before stopReading(), which empties m_reads and with it the list of entries
    // to reset. Entries that have moved on from RosterReading keep their state.
    for (const ActiveRead& read : std::as_const(m_reads)) {
        if (read.roster && read.roster->workoutRecorded() == RosterReading)
            read.roster->setWorkoutRecorded(RosterNotRead);
    }
    stopReading();
    if (m_dialog) {
        // Its lists and its reading belong to the file that was closed; the pedometer kept its data.
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: The reading of pedometer %1 was not given to a student before the database changed")
                .arg(m_dialog->pedometerNumber()),
            QStringLiteral("ZentoReadingController::databaseChanged"));
        m_dialog->close();
        forgetDialog();
    }
}
