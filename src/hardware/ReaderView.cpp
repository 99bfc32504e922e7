/*
 * Turns pedometer readings from the hub and from USB readers into stored workouts, a table of this
 * visit's workouts and a state for each student. Hub data enters at sensorDataReceived, is
 * gathered by one VelkoReader per connection and returns through postWorkouWithData, which rejects
 * repeats before it stores. The USB callbacks are handed to m_zento. The workout list, the
 * bad-read list and the count in m_status describe the same visit, so a change to one usually
 * needs a matching change to the others. viewDidAppear has to run before hub readings are
 * accepted, and viewWillDisappear ends the visit and clears its data.
 */
#include "ReaderView.h"

#include "AlertPresenter.h"
#include "AppManager.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "GatewayManager.h"
#include "Grade.h"
#include "HardwareStatus.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Roster.h"
#include "Strings.h"
#include "StudentComboDelegate.h"
#include "SystemLog.h"
#include "UploadHost.h"
#include "VarnixLogger.h"
#include "VelkoReader.h"
#include "Workout.h"
#include "WorkoutTableModel.h"
#include "ZentoUsbManager.h"

#include "KYTPedometerConnection.h"
#include "KYTPedometerData.h"
#include "KytConstants.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>

// The reader may be null: the view then becomes the delegate of the attached USB readers when it
// appears, or of one handed to connectToReader.
ReaderView::ReaderView(HardwareStatus& status, ReaderPtr reader, QObject* parent)
    : QObject(parent)
    , m_status(status)
    , m_reader(std::move(reader))
    , m_model(new WorkoutTableModel(this))
{
    if (m_reader)
        m_reader->setDelegate(this);
    // The signal carries the entry with its new student already set and the former student
    // separately. An entry without a workout counts as moved to nobody.
    connect(m_model, &WorkoutTableModel::studentChanged, this,
            [this](const WorkoutEntryPtr& entry, const RosterPtr& previous) {
                workoutReassigned(previous, entry && entry->workout() ? entry->workout()->roster() : nullptr);
            });
}

ReaderView::~ReaderView()
{
    stopPingTimer();
    // Skipped when the view is not registered with the hub manager, as before its first appearance
    // or after viewWillDisappear.
    if (m_observingHub)
        GatewayManager::sharedManager().removeSensorDataObserver(this);
    ZentoUsbManager::shared().removeConnectivityWithObserver(this);
    if (m_velkoReaders) {
        for (const VelkoReaderPtr& velkoReader : *m_velkoReaders)
            velkoReader->stopTimer();
    }
    // The widget is made without a parent, so it is deleted here. If view() was never called the
    // pointer is null and the delete does nothing.
    delete m_view.data();
}

// Builds the widget on the first call and returns the same one later. Until then m_workoutTable is
// null, so the methods that touch the table test it first and the reading logic runs without any
// widget.
QWidget* ReaderView::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_workoutTable = new DeletableTable(m_view);
    m_workoutTable->setModel(m_model);
    m_workoutTable->setDeleteListener(this);
    m_workoutTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_workoutTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_workoutTable->setItemDelegateForColumn(WorkoutTableModel::StudentColumn,
                                             new StudentComboDelegate(m_workoutTable));
    m_workoutTable->verticalHeader()->hide();
    m_workoutTable->horizontalHeader()->setSectionResizeMode(WorkoutTableModel::StudentColumn,
                                                             QHeaderView::Stretch);
    // viewDidAppear may have set the flag before the table existed, so it is applied here too;
    // viewDidAppear itself covers a table that is already there.
    m_workoutTable->setColumnHidden(WorkoutTableModel::ClearedDataColumn, !m_clearedDataColumnVisible);
    layout->addWidget(m_workoutTable);
    return m_view;
}

// --- Life on the tab -------------------------------------------------------------------------

void ReaderView::viewDidAppear()
{
    // Set before the hub observer is registered, because sensorDataReceived turns readings away
    // while this is false.
    m_shown = true;
    m_clearedDataColumnVisible = AppManager::shared().allowsClearingOfData();
    if (m_workoutTable)
        m_workoutTable->setColumnHidden(WorkoutTableModel::ClearedDataColumn, !m_clearedDataColumnVisible);

    m_status.clearWorkoutsRecordedTextField();
    m_status.updateWorkoutsRecordedAddingCount(0);

    // An empty list, not an absent one. clearData leaves it absent, and the loops over the readers
    // check for that.
    m_velkoReaders = QList<VelkoReaderPtr>();
    m_storeFailures.clear();
    m_readingsOfOthers.clear();
    m_countedWithoutWorkout.clear();

    // Covers the readers plugged in already; the observer registered next covers those that come
    // and go later.
    setDelegateOfAttachedReaders(this);
    // The callbacks below are held by shared managers that can outlive this view, so they keep a
    // QPointer, which turns null when the view is destroyed.
    QPointer<ReaderView> self(this);
    ZentoUsbManager::shared().addConnectionObserver(
        this, [self](const ReaderPtr& reader, ZentoUsbReaderState state) {
            if (!self || !reader)
                return;
            if (state == ZentoUsbReaderState::connected)
                reader->setDelegate(self.data());
            else if (state == ZentoUsbReaderState::disconnected)
                reader->setDelegate(nullptr);
        });

    GatewayManager::sharedManager().setHardwareIssueNotification(
        [self](const KYTPedometerConnectionPtr&, qint64 userId, qint64) {
            if (self)
                self->hardwareIssueReported(userId);
        });

    setupVelkoManager();
}

// Order matters here. The hub readers are stopped and flushed while their list still exists, since
// clearData drops it. The hub observer is removed so that no later reading can start the ping
// timer again on a hidden tab.
void ReaderView::viewWillDisappear()
{
    stopPingTimer();
    if (m_velkoReaders) {
        for (const VelkoReaderPtr& velkoReader : *m_velkoReaders)
            velkoReader->stopAndFlush();
    }
    GatewayManager::sharedManager().removeSensorDataObserver(this);
    m_observingHub = false;
    m_zento.stopReading();
    clearData();
    setDelegateOfAttachedReaders(nullptr);
    m_shown = false;
}

void ReaderView::setupVelkoManager()
{
    GatewayManager& manager = GatewayManager::sharedManager();
    manager.setRereadZeroUserID(true);
    // One registration however often the view appears.
    manager.removeSensorDataObserver(this);
    QPointer<ReaderView> self(this);
    manager.addSensorDataObserver(this, [self](const KYTPedometerConnectionPtr& connection,
                                               const KYTPedometerDataPtr& data, qint64 userId,
                                               qint64 rssi) {
        if (self)
            self->sensorDataReceived(connection, data, userId, rssi);
    });
    // Tells the destructor that there is a registration to remove.
    m_observingHub = true;
}

void ReaderView::connectToReader(const ReaderPtr& reader)
{
    if (reader)
        reader->setDelegate(this);
}

// Passing null detaches the view from the USB readers, as happens when the tab disappears.
void ReaderView::setDelegateOfAttachedReaders(ReaderDelegate* delegate)
{
    for (const ReaderPtr& attached : ZentoUsbManager::shared().devices()) {
        if (attached)
            attached->setDelegate(delegate);
    }
}

// Forgets the whole visit. The students' states are reset by walking the workouts and the bad
// reads, so both loops must run before those lists are emptied. Stored workouts stay in the
// database; only the lists of this view go.
void ReaderView::clearData()
{
    for (const WorkoutEntryPtr& entry : m_workouts) {
        const RosterPtr roster = entry->workout() ? entry->workout()->roster() : nullptr;
        if (roster)
            roster->setWorkoutRecorded(NotRead);
    }
    for (const RosterPtr& roster : m_badReads)
        roster->setWorkoutRecorded(NotRead);
    m_workouts.clear();
    m_badReads.clear();
    reloadTable();
    if (m_velkoReaders) {
        for (const VelkoReaderPtr& velkoReader : *m_velkoReaders)
            velkoReader->stopTimer();
    }
    // From here on there is no list at all; sensorDataReceived makes a new one if a reading
    // arrives while the view is still shown, for example after databaseChanged.
    m_velkoReaders.reset();
    m_storeFailures.clear();
    m_readingsOfOthers.clear();
    m_countedWithoutWorkout.clear();
    m_status.updatePedometerBadReadList(std::nullopt);
}

// Without a value the list is emptied and the students keep their states. With one, even an empty
// list, the students of the currently selected class go back to NotRead, whether or not that class
// is in the list.
void ReaderView::setClassList(const std::optional<QList<PeClassPtr>>& classList)
{
    m_classList = classList.value_or(QList<PeClassPtr>());
    if (!classList)
        return;
    if (const PeClassPtr selected = CurrentlySelected::shared().peClass()) {
        for (const RosterPtr& roster : selected->enumeratorOfRosters())
            roster->setWorkoutRecorded(NotRead);
    }
}

QString ReaderView::classListItemAtIndex(int index) const
{
    if (index < 0 || index >= m_classList.size())
        return QString();
    return getIdentifierForClass(m_classList.at(index));
}

// Gives the class name with the instructor in parentheses. Without a grade or instructor the
// parentheses stay empty, as in "PE 3 ()"; without a class the result is an empty string.
QString ReaderView::getIdentifierForClass(const PeClassPtr& peClass)
{
    if (!peClass)
        return QString();
    const GradePtr grade = peClass->grade();
    const InstructorPtr instructor = grade ? grade->instructor() : nullptr;
    return QStringLiteral("%1 (%2)")
        .arg(peClass->peClassName(), instructor ? instructor->instructorName() : QString());
}

// Looks the number up with the current class and student selection, so the same number can give
// another student, or null, after the selection changes. The number is narrowed to 32 bits for the
// search.
RosterPtr ReaderView::findRoster(qint64 userId)
{
    const CurrentlySelected& selected = CurrentlySelected::shared();
    return Roster::findRosterForUserId(qint32(userId), selected.peClass(), selected.roster());
}

void ReaderView::updateRosterView()
{
    m_status.host().updateSort();
}

// --- The Velko reading road ------------------------------------------------------------------

void ReaderView::startPingTimer()
{
    // Zero means that no timer runs. Every hub reading calls this, so without the test each one
    // would add a timer whose predecessor could no longer be cancelled.
    if (m_pingTimer != 0)
        return;
    QPointer<ReaderView> self(this);
    m_pingTimer = Scheduler::shared().timer(
        pingInterval, [self] {
            if (self)
                self->pingTimerExpired();
        },
        true);
}

void ReaderView::stopPingTimer()
{
    if (m_pingTimer == 0)
        return;
    Scheduler::shared().cancel(m_pingTimer);
    m_pingTimer = 0;
}

void ReaderView::sensorDataReceived(const KYTPedometerConnectionPtr& connection,
                                    const KYTPedometerDataPtr& data, qint64 userId, qint64 rssi)
{
    // The first reading after the view appeared starts the time-out checks, whatever becomes
    // of that reading.
    startPingTimer();
    if (!data || !connection)
        return;
    if (data->majorVersion == 255)
        return;
    const PeClassPtr selectedClass = CurrentlySelected::shared().peClass();
    if (!m_shown || !selectedClass || m_status.host().currentTabSelected() != 1)
        return;
    if (isInvalidPedometerUserId(userId)) {
        VarnixLogger::common().localLog(QStringLiteral("BAD USER ID - This should never happen here!"),
                                        QStringLiteral("-[ReaderView setupVelkoManager]_block_invoke"));
        return;
    }

    // A VelkoReader keeps the student it was made for. When the number no longer leads to a
    // student of the selected class, the connection's reader is dropped, so that the time-out
    // check cannot go on to mark that former student.
    const RosterPtr roster = findRoster(userId);
    if (!roster || !roster->isInCurrentlySelectedPeClass(selectedClass)) {
        dropReaderOfConnection(connection);
        return;
    }

    if (!m_velkoReaders)
        m_velkoReaders = QList<VelkoReaderPtr>();
    QList<VelkoReaderPtr> ofConnection;
    // Readers are matched by connection, not by pedometer number, so successive readings of one
    // connection reach the same VelkoReader.
    for (const VelkoReaderPtr& velkoReader : *m_velkoReaders) {
        if (velkoReader->connection() == connection)
            ofConnection << velkoReader;
    }
    VelkoReaderPtr velkoReader;
    if (!ofConnection.isEmpty()) {
        if (ofConnection.size() > 1)
            SystemLog::write(QStringLiteral("Varnix: Bexlo We got a problem!!!"));
        velkoReader = ofConnection.first();
    } else {
        velkoReader = VelkoReader::initWithRoster(roster, userId, connection);
        updateRosterView();
        QPointer<ReaderView> self(this);
        // The way back from the reader: its finished data goes to postWorkouWithData, which stores
        // it.
        velkoReader->setOnPedometerDataReceive(
            [self](const VelkoReaderPtr& finished, const PedometerDataPtr& reading) {
                if (self)
                    self->postWorkouWithData(reading, finished);
            });
        if (!m_velkoReaders->contains(velkoReader))
            m_velkoReaders->append(velkoReader);
    }

    // This reading is passed over, but the reader made above stays listed, and the next reading of
    // the connection finds it.
    if (connection->isBusy())
        return;

    // Compares this visit's workouts of the pedometer with the reader's student. Say pedometer 12
    // was read for student A and the row was then given to B: the entry now names B while the
    // reader still names A, so the flag is set. If A has no other recorded workout, the reader is
    // stopped below instead of storing the same reading for A again.
    bool givenToAnother = false;
    for (const WorkoutEntryPtr& entry : m_workouts) {
        if (!entry->workout() || entry->workout()->pedometerId() != userId)
            continue;
        if (entry->workout()->roster() == velkoReader->roster()) {
            velkoReader->roster()->setWorkoutRecorded(Recorded);
            removeBadworkoutForRoster(velkoReader->roster());
        } else {
            givenToAnother = true;
        }
    }
    // The pedometer's reading of this visit was given to another student: it is that
    // student's, and is not stored again for this one.
    if (givenToAnother && velkoReader->roster()->workoutRecorded() != Recorded) {
        velkoReader->stopAndFlush();
        return;
    }
    handleVersion2DataFromVelko(velkoReader, data, rssi);
}

void ReaderView::handleVersion2DataFromVelko(const VelkoReaderPtr& reader,
                                             const KYTPedometerDataPtr& data, qint64 rssi)
{
    // A number that never failed gives 0 here. Once the limit is reached, further readings only
    // stop the reader, until the failure counts are cleared with the visit.
    const bool givenUp = m_storeFailures.value(reader->userID()) >= maxStoreAttempts;
    if (reader->roster()->workoutRecorded() == Recorded || givenUp || m_readingsOfOthers.contains(reader->userID()))
        reader->stopAndFlush();
    else
        reader->handleWithData(data, rssi);
}

// Decides what becomes of a finished hub reading. The student is looked up afresh, as the
// selection may have changed since the reader was made. The checks run in a fixed order: the
// student's own stored workouts, then those of classmates, and only then the store. A repeat must
// not reach newWorkoutForRoster, or it would be saved twice.
void ReaderView::postWorkouWithData(const PedometerDataPtr& data, const VelkoReaderPtr& reader)
{
    if (!data || !reader)
        return;
    const RosterPtr roster = findRoster(reader->userID());
    updateRosterView();
    if (!roster || roster->workoutRecorded() == Recorded)
        return;
    // The bad-read mark is taken off before the outcome is known; storeFailed puts it back if the
    // workout cannot be saved.
    removeBadworkoutForRoster(roster);

    if (isAlreadyStored(roster, *data)) {
        // The pedometer still holds a reading that was stored on an earlier visit.
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: Pedometer %1 sent a reading that is stored already").arg(reader->userID()),
            QStringLiteral("-[ReaderView postWorkouWithData:forReaderOperation:]"));
        showAsRecorded(roster);
        reader->stopAndFlush();
        return;
    }
    // The read time has to match as well as the values, so a classmate who happens to have the
    // same values from another moment does not block this student's workout.
    if (isAnotherStudentsReading(roster, *data, true)) {
        // Given to another student on an earlier visit; the pedometer was not cleared since.
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: Pedometer %1 sent a reading that is stored already for another student")
                .arg(reader->userID()),
            QStringLiteral("-[ReaderView postWorkouWithData:forReaderOperation:]"));
        // Remembered so that handleVersion2DataFromVelko stops later readings of this pedometer
        // without asking the database again.
        m_readingsOfOthers.insert(reader->userID());
        showAsNotRead(roster);
        reader->stopAndFlush();
        return;
    }

    DataModel* dataModel = m_status.host().dataModel();
    // Only the low byte of the SPM value is passed on: 420 (0x1A4) would become 164 (0xA4).
    // Without a data model the workout is null, which is treated like a failed store.
    const WorkoutPtr workout =
        dataModel ? dataModel->newWorkoutForRoster(roster, qint32(data->spm() & 0xFF), *data, reader->userID())
                  : nullptr;
    if (!workout) {
        storeFailed(roster, reader);
        return;
    }
    addWorkout(workout);
    reader->setWorkout(workout);

    const PedometerDataPtr reading = reader->pedometerData();
    VarnixLogger::common().event(
        VarnixLogger::EventLogType::PedometerUpload,
        {{QStringLiteral("Device"), QStringLiteral("VELKO")},
         {QStringLiteral("Steps"), reading ? reading->step() : data->step()},
         {QStringLiteral("FirmwareVersion"), QStringLiteral("v%1").arg(reader->pedometerSoftwareVersion())}},
        QStringLiteral("-[ReaderView postWorkouWithData:forReaderOperation:]"));
    reader->stopAndFlush();
}

// Counts failures per pedometer, the first one giving 1. Below the limit the reader is dropped, so
// the next reading starts over with a new one. At the limit it is stopped but stays listed, and
// handleVersion2DataFromVelko keeps refusing the pedometer. With a limit of 3, failures 1 and 2
// would allow another try and failure 3 would not.
void ReaderView::storeFailed(const RosterPtr& roster, const VelkoReaderPtr& reader)
{
    const int attempts = ++m_storeFailures[reader->userID()];
    VarnixLogger::common().localLog(
        QStringLiteral("Varnix: The workout of pedometer %1 could not be stored (attempt %2 of %3)")
            .arg(reader->userID())
            .arg(attempts)
            .arg(maxStoreAttempts),
        QStringLiteral("-[ReaderView postWorkouWithData:forReaderOperation:]"));
    updateBadReadList(roster);
    if (attempts < maxStoreAttempts)
        dropReader(reader); // the next reading of the pedometer tries again with a new reader
    else
        reader->stopAndFlush();
}

bool ReaderView::isAlreadyStored(const RosterPtr& roster, const PedometerData& data) const
{
    DataModel* dataModel = m_status.host().dataModel();
    return dataModel && dataModel->hasWorkoutLike(roster, data);
}

// A reading whose stored values are all zero never counts as a classmate's. Pedometers without any
// activity all look alike, so a match between them proves nothing.
bool ReaderView::isAnotherStudentsReading(const RosterPtr& roster, const PedometerData& data, bool sameReadTime) const
{
    const QList<qint64> values = Workout::storedValues(data);
    if (std::all_of(values.cbegin(), values.cend(), [](qint64 value) { return value == 0; }))
        return false;
    DataModel* dataModel = m_status.host().dataModel();
    return dataModel && dataModel->classmateHasWorkoutLike(roster, data, sameReadTime);
}

// Returns right after the first match because dropReader changes the list this loop walks; going
// on would use iterators that are no longer valid.
void ReaderView::dropReaderOfConnection(const KYTPedometerConnectionPtr& connection)
{
    if (!m_velkoReaders)
        return;
    for (const VelkoReaderPtr& velkoReader : *m_velkoReaders) {
        if (velkoReader->connection() == connection) {
            dropReader(velkoReader);
            return;
        }
    }
}

// Unlike stopAndFlush on its own, this also takes the reader off the list, so the next reading of
// its connection gets a new one.
void ReaderView::dropReader(const VelkoReaderPtr& reader)
{
    if (!m_velkoReaders)
        return;
    const VelkoReaderPtr kept = reader; // the caller's reference may live in the list
    m_velkoReaders->removeOne(kept);
    kept->stopTimer();
}

// Only a student still in the Reading state can time out, so a late check does not overwrite
// Recorded. A reader whose age equals the time-out exactly has expired.
void ReaderView::pingTimerExpired()
{
    if (!m_velkoReaders)
        return;
    const QDateTime now = Scheduler::shared().now();
    for (const VelkoReaderPtr& velkoReader : *m_velkoReaders) {
        const RosterPtr roster = velkoReader->roster();
        if (roster->workoutRecorded() != Reading)
            continue;
        if (velkoReader->createdDate().msecsTo(now) >= readingTimeout.count())
            roster->setWorkoutRecorded(BadRead);
    }
}

void ReaderView::hardwareIssueReported(qint64 userId)
{
    const RosterPtr roster = findRoster(userId);
    if (roster && roster->isInCurrentlySelectedPeClass(CurrentlySelected::shared().peClass()))
        updateBadReadList(roster);
}

// --- Workout list and bad reads --------------------------------------------------------------

void ReaderView::reloadTable()
{
    m_model->reload(m_workouts);
    if (m_workoutTable)
        m_workoutTable->viewport()->update();
}

// Puts the newest workout at the top and keeps the student's state, the bad reads and the total in
// step. If a student was already counted by showAsRecorded, a new workout takes over that place: a
// total of 1 stays 1. A workout without a student is always counted.
void ReaderView::addWorkout(const WorkoutPtr& workout)
{
    if (!workout)
        return;
    m_workouts.prepend(std::make_shared<WorkoutEntry>(workout));
    reloadTable();
    const RosterPtr roster = workout->roster();
    if (roster) {
        roster->setWorkoutRecorded(Recorded);
        removeBadworkoutForRoster(roster);
    }
    // A student counted already as recorded is not counted a second time.
    if (!roster || !m_countedWithoutWorkout.removeOne(roster))
        m_status.updateWorkoutsRecordedAddingCount(1);
}

// Goes by the student an entry has now, so a reassigned workout counts for its new student and no
// longer for the former one.
bool ReaderView::hasListedWorkout(const RosterPtr& roster) const
{
    return std::any_of(m_workouts.cbegin(), m_workouts.cend(), [&](const WorkoutEntryPtr& entry) {
        return entry->workout() && entry->workout()->roster() == roster;
    });
}

// Marks a student whose reading was stored earlier, so no new row appears. The student still adds
// one to the total, but only once: not if a listed workout was already counted, and not if this
// method counted the student before.
void ReaderView::showAsRecorded(const RosterPtr& roster)
{
    if (!roster)
        return;
    roster->setWorkoutRecorded(Recorded);
    removeBadworkoutForRoster(roster);
    if (!hasListedWorkout(roster) && !m_countedWithoutWorkout.contains(roster)) {
        m_countedWithoutWorkout.append(roster);
        m_status.updateWorkoutsRecordedAddingCount(1);
    }
    updateRosterView();
}

// The student must not be null; the callers check that first.
void ReaderView::showAsNotRead(const RosterPtr& roster)
{
    roster->setWorkoutRecorded(NotRead);
    updateRosterView();
}

// True means that the reading must not be stored again and that the student's state has been set
// already; false leaves the state alone. The search widens step by step: this visit's list, the
// student's latest stored workout, then the workouts of classmates.
bool ReaderView::repeatsAStoredReading(const RosterPtr& roster, const PedometerData& data, qint64 pedometerNumber)
{
    if (!roster)
        return false;
    const QList<qint64> values = Workout::storedValues(data);
    for (const WorkoutEntryPtr& entry : std::as_const(m_workouts)) {
        const WorkoutPtr workout = entry->workout();
        if (!workout || workout->pedometerId() != pedometerNumber || workout->storedValues() != values)
            continue;
        // The second condition covers a student whose reading went to somebody else but who has
        // another workout on this visit: that student stays Recorded.
        if (workout->roster() == roster || hasListedWorkout(roster)) {
            showAsRecorded(roster);
        } else {
            // Given to another student on this visit: this one has no workout of it.
            showAsNotRead(roster);
        }
        return true;
    }
    DataModel* dataModel = m_status.host().dataModel();
    // Only the latest stored workout is compared, so an older one with the same values does not
    // make this reading a repeat.
    if (dataModel && dataModel->latestWorkoutIsLike(roster, data)) {
        showAsRecorded(roster);
        return true;
    }
    // Given to another student on an earlier visit: the read time of this road is the moment
    // of reading, so only the values can tell.
    if (isAnotherStudentsReading(roster, data, false)) {
        showAsNotRead(roster);
        return true;
    }
    return false;
}

// Moves the recorded state along with a row; either student may be null. The former student loses
// it only when no other listed workout is left. The total normally stays, as the number of rows
// does. If it was 2, one for the moved workout and one for a new student counted without a
// workout, that one row now stands for both and the total drops to 1.
void ReaderView::workoutReassigned(const RosterPtr& from, const RosterPtr& to)
{
    if (from == to)
        return;
    if (from && !hasListedWorkout(from))
        from->setWorkoutRecorded(NotRead);
    if (to) {
        to->setWorkoutRecorded(Recorded);
        removeBadworkoutForRoster(to);
        // Counted already without a workout: the moved one stands for it now.
        if (m_countedWithoutWorkout.removeOne(to))
            m_status.updateWorkoutsRecordedAddingCount(-1);
    }
    updateRosterView();
}

void ReaderView::databaseChanged()
{
    m_zento.databaseChanged();
    if (m_velkoReaders) {
        // Students in the middle of a reading may be in neither the workouts nor the bad reads, so
        // clearData would miss them. They are reset here first, because clearData also drops the
        // readers that lead to them.
        for (const VelkoReaderPtr& velkoReader : std::as_const(*m_velkoReaders)) {
            if (velkoReader->roster() && velkoReader->roster()->workoutRecorded() == Reading)
                velkoReader->roster()->setWorkoutRecorded(NotRead);
        }
    }
    clearData();
}

// The state is set even for a student already listed, since it may have changed since the last
// failure. The list and the status display are touched only for a new name.
void ReaderView::updateBadReadList(const RosterPtr& roster)
{
    if (!roster)
        return;
    roster->setWorkoutRecorded(BadRead);
    if (m_badReads.contains(roster))
        return;
    m_badReads.append(roster);
    m_status.updatePedometerBadReadList(m_badReads);
    updateRosterView();
}

// Does nothing for a student who is not listed, so callers need not check first.
void ReaderView::removeBadworkoutForRoster(const RosterPtr& roster)
{
    if (!m_badReads.removeOne(roster))
        return;
    m_status.updatePedometerBadReadList(m_badReads);
}

void ReaderView::deletePressed()
{
    if (!m_workoutTable)
        return;
    QList<int> rows;
    for (const QModelIndex& index : m_workoutTable->selectionModel()->selectedRows())
        rows << index.row();
    deleteRows(rows);
}

// The rows are turned into entries before anything is removed, so the removals go by entry and
// cannot hit a shifted row. Rows without an entry are ignored and not counted as failures.
void ReaderView::deleteRows(const QList<int>& rows)
{
    QList<WorkoutEntryPtr> chosen;
    for (int row : rows) {
        if (const WorkoutEntryPtr entry = m_model->entryAtRow(row))
            chosen << entry;
    }
    int failed = 0;
    QList<WorkoutPtr> deleted;
    for (const WorkoutEntryPtr& entry : chosen) {
        // The row goes only when the workout is gone from the database too.
        if (entry->workout() && entry->workout()->remove()) {
            m_workouts.removeOne(entry);
            deleted << entry->workout();
        } else {
            ++failed;
        }
    }
    if (m_workoutTable)
        m_workoutTable->clearSelection();
    reloadTable();
    for (const WorkoutPtr& workout : std::as_const(deleted)) {
        // The student can be read again on this visit, by the hub as by a USB reader.
        const RosterPtr roster = workout->roster();
        // A student with another listed workout keeps the Recorded state; otherwise
        // handleVersion2DataFromVelko would go on refusing the next reading.
        if (roster && !hasListedWorkout(roster) && roster->workoutRecorded() == Recorded)
            roster->setWorkoutRecorded(NotRead);
        if (m_velkoReaders) {
            // Walks a copy, because dropReader takes items off the real list.
            const QList<VelkoReaderPtr> readers = *m_velkoReaders;
            for (const VelkoReaderPtr& velkoReader : readers) {
                if (velkoReader->userID() == workout->pedometerId())
                    dropReader(velkoReader);
            }
        }
    }
    if (!deleted.isEmpty()) {
        // Never subtracts more than the total holds: 3 deletions at a total of 2 take off 2, so
        // the total ends at 0 and not at -1.
        const qint64 uncounted = std::min<qint64>(deleted.size(), m_status.totalWorkoutsRecorded());
        m_status.updateWorkoutsRecordedAddingCount(-uncounted);
    }
    // One alert covers all failed rows together, and those rows stay in the table.
    if (failed > 0) {
        Alert alert;
        alert.style = AlertStyle::Warning;
        alert.messageText = Strings::localized(QStringLiteral("UPLOAD_DELETE_FAILED_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("UPLOAD_DELETE_FAILED_INFO"));
        alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
        AlertPresenter::shared().beginSheet(alert, [](int) {});
    }
}

// --- USB reader ------------------------------------------------------------------------------

void ReaderView::linkedToReader(Reader& reader, quint8 spm, qint64 userId)
{
    m_zento.linkedToReader(reader, spm, userId);
}

// The result goes back to the Reader and says whether the data was taken up; on false it acts as
// if the delegate did not implement the call. The same holds for the two methods below.
bool ReaderView::receivedAllData(const PedometerData& data, Reader& reader)
{
    return m_zento.receivedAllData(data, reader);
}

bool ReaderView::allDataProgress(double percent, Reader& reader, qint64 userId)
{
    return m_zento.allDataProgress(percent, reader, userId);
}

bool ReaderView::receivedError(qint32 code, Reader& reader, qint64 userId)
{
    return m_zento.receivedError(code, reader, userId);
}
