/*
 * Runs the screen that reads and renumbers pedometers, over paired hubs and USB readers. Showing
 * the page first resets its state and then, a scheduler turn later, claims the readers and
 * registers the observers; hiding it undoes most of that. Hub readings arrive in
 * sensorIsSendingData and USB links in linkedToReader, and both meet in completeChange, which
 * shows the new number, raises the next one and updates the pedometer records.
 * m_isPerformingUserIdChange, m_hubChangeInFlight and m_zentoWrite keep the two paths from sending
 * the same next number twice. State changes reach the page through displayChanged, and a shared
 * update window serves both firmware offers and distressed pedometers.
 */
#include "ManagePedometerView.h"

#include "AlertPresenter.h"
#include "GatewayManager.h"
#include "ManagePedometerPage.h"
#include "ManagedPedometerHeaderText.h"
#include "Pedometer.h"
#include "Strings.h"
#include "SystemLog.h"
#include "VarnixLogger.h"
#include "ZentoUsbManager.h"

#include "KYTHardwareConnector.h"
#include "KYTPedometerConnection.h"
#include "KYTPedometerData.h"
#include "KYTSensorCommandSettings.h"
#include "KytConstants.h"
#include "Zopp.h"

#include <QEvent>

#include <algorithm>

namespace {
QString localized(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// Wraps one value under the setting key, the form in which
// getKytPedoValuesForNextPedometerIDWithTag passes each of its fields to a command.
QVariantMap setting(qint64 value)
{
    return QVariantMap{{KYTSensorCmdValueKeySetting, value}};
}
}

ManagePedometerView::ManagePedometerView(QObject* parent)
    : QObject(parent)
{
    awakeFromNib();
}

// Observers are registered with this object as their key, so they must be taken off before it
// goes. Pending timers are cancelled as well, though their callbacks also check a QPointer.
ManagePedometerView::~ManagePedometerView()
{
    *m_alive = false;
    // The hub state observer is registered on the first appearance, so a screen that was never
    // shown has none to remove.
    if (m_hubStateObserverRegistered)
        KYTHardwareConnector::sharedConnector().removeZoppStateChangeObserver(this);
    GatewayManager& manager = GatewayManager::sharedManager();
    manager.removePairedZoppObserver(this);
    manager.removeSensorDataObserver(this);
    ZentoUsbManager::shared().removeConnectivityWithObserver(this);
    if (m_zentoWrite && m_zentoWrite->timeout)
        Scheduler::shared().cancel(m_zentoWrite->timeout);
    if (m_idUpdateTimer)
        Scheduler::shared().cancel(m_idUpdateTimer);
    delete m_page.data();
}

// The page is built on first request, and its show and hide events are followed from then on. The
// destructor deletes it.
QWidget* ManagePedometerView::view()
{
    if (!m_page) {
        m_page = new ManagePedometerPage(*this);
        followPageVisibility();
    }
    return m_page;
}

void ManagePedometerView::followPageVisibility()
{
    // Kept as a plain object pointer, which eventFilter compares with the watched object to pick
    // out the page's own events.
    m_pageObject = m_page.data();
    m_page->installEventFilter(this);
}

// Turns the page's show and hide events into the appear and disappear calls. Spontaneous events
// come from the window system, for example when the window is minimised, and do not count as
// leaving the tab. m_shown makes a repeated Show or Hide do nothing.
bool ManagePedometerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageObject && !event->spontaneous()) {
        if (event->type() == QEvent::Show && !m_shown) {
            viewWillAppear();
            // The reading screen lets go of the readers only when its page hides, which the tab
            // switch does after this page shows; the readers are taken once it has.
            QPointer<ManagePedometerView> self(this);
            // By the time this runs the page may be hidden again, hence the check of m_shown. A
            // quick show, hide, show queues two calls, and m_appeared lets the first of them do
            // the work alone.
            Scheduler::shared().after(Scheduler::Duration(0), [self] {
                if (self && self->m_shown && !self->m_appeared)
                    self->viewDidAppear();
            });
        } else if (event->type() == QEvent::Hide && m_shown) {
            viewDidDisappear();
        }
    }
    // The event is passed on, so the page still handles it itself.
    return QObject::eventFilter(watched, event);
}

// --- Loading and life on the tab -------------------------------------------------------------

void ManagePedometerView::awakeFromNib()
{
    // The number fields take 1 ... maximumPedometerNumber (the page's validators); the box font is
    // the page's.
    m_distressMode = 0;
}

// Starts each visit with no remembered pedometers and the check box off, so offers made and
// numbers changed on an earlier visit no longer hold anything back. A distress set beforehand
// through setDistress is taken up here, before the readers are claimed.
void ManagePedometerView::viewWillAppear()
{
    m_shown = true;
    m_foundPedometers.clear();
    setAssignIdChecked(false);
    m_idUpdateVisible = false;
    registerHubStateObserver();
    redraw();
    if (m_distressMode)
        distressedPedometerPath();
}

void ManagePedometerView::registerHubStateObserver()
{
    // Once for the screen's life: hubs restart after a settings update, and a registration per
    // appearance would repeat every handling.
    if (m_hubStateObserverRegistered)
        return;
    m_hubStateObserverRegistered = true;
    QPointer<ManagePedometerView> self(this);
    GatewayManager::sharedManager().gatewayConection().addZoppStateChangeObserver(
        this, [self](const ZoppPtr&, qint64 state) {
            if (self)
                self->hubStateChanged(state);
        });
}

// Matters when a hub goes away while the update window is open: the window is closed and the
// distress state dropped. Other states, or a hub lost with no window open, change nothing.
void ManagePedometerView::hubStateChanged(qint64 state)
{
    // The pedometers stay remembered: the 15 s guard and the one-offer rule must hold across a
    // hub's restart.
    if (state != KYTZoppStateGone || !isUpdateWindowVisible())
        return;
    m_firmwareUpdateWindow->closeWindow();
    clearDistressMode();
    redraw();
}

// Takes over the readers and hub notifications once the page is really on show. The next number
// starts again at 1 on each appearance, whatever was reached before.
void ManagePedometerView::viewDidAppear()
{
    m_appeared = true;
    m_checkboxTitle = QStringLiteral("Write New Number");
    m_idUpdateText = QStringLiteral("ID change in progress. Sensor restarting, please wait...");
    updateHeaderText();
    setNextPedometerId(1);

    QPointer<ManagePedometerView> self(this);
    // Claims the readers attached now; the connection observer below does the same for those
    // plugged in later.
    setReadersDelegate(this);
    ZentoUsbManager::shared().addConnectionObserver(this, [self](const ReaderPtr& reader, ZentoUsbReaderState state) {
        if (!self)
            return;
        if (reader) {
            if (state == ZentoUsbReaderState::connected) {
                reader->setDelegate(self.data());
            } else if (state == ZentoUsbReaderState::disconnected) {
                reader->setDelegate(nullptr);
                // An unplugged reader can no longer answer, so its pending write is dropped and
                // its timeout cancelled. Otherwise m_zentoWrite would go on blocking changes until
                // the timeout.
                if (self->isWritingTo(*reader))
                    self->endZentoWrite();
            }
        }
        // Runs even when no reader is passed, because the box and the header depend on what is
        // attached at this moment.
        self->checkAndUpdateStatusForReady();
        self->updateHeaderText();
    });

    GatewayManager& manager = GatewayManager::sharedManager();
    // A change still marked as running from an earlier visit would make sensorIsSendingData refuse
    // new ones.
    m_isPerformingUserIdChange = false;
    manager.setRereadZeroUserID(false);
    // One registration of each however often the view appears.
    manager.removePairedZoppObserver(this);
    manager.removeSensorDataObserver(this);
    manager.addPairedZoppObserver(this, [self](qint64) {
        if (!self)
            return;
        self->checkAndUpdateStatusForReady();
        self->updateHeaderText();
    });
    // Observers report later changes, so the present state is read once here to fill the box.
    checkAndUpdateStatusForReady();
    manager.addSensorDataObserver(this, [self](const KYTPedometerConnectionPtr& connection,
                                               const KYTPedometerDataPtr& data, qint64, qint64 rssi) {
        if (self)
            self->sensorIsSendingData(connection, data, rssi);
    });
    // Reports weaker than hardwareIssueWeakestRssi are ignored, so a distant pedometer does not
    // put its trouble on the screen.
    manager.setHardwareIssueNotification([self](const KYTPedometerConnectionPtr&, qint64, qint64 rssi) {
        if (!self || rssi < hardwareIssueWeakestRssi)
            return;
        self->setStatus(QStringLiteral("Press Button To Retry"));
        self->startTimerforResetToReady(hardwareIssueResetSeconds);
    });
    ConsoleOutput::write(QStringLiteral("LOG Setup: M: %1 U: %2 D: %3 ")
                             .arg(QString::number(m_distressMode), QString::number(m_distressUserID),
                                  QString::number(m_distressDeviceID)));
    redraw();
}

// Clears m_shown and m_appeared first, so a viewDidAppear still queued finds the page gone and
// does not claim the readers. The hub state observer stays, as it is registered once for the
// object's life.
void ManagePedometerView::viewDidDisappear()
{
    m_shown = false;
    m_appeared = false;
    m_foundPedometers.clear();
    ZentoUsbManager::shared().removeConnectivityWithObserver(this);
    GatewayManager& manager = GatewayManager::sharedManager();
    manager.removePairedZoppObserver(this);
    manager.removeSensorDataObserver(this);
    // A write still waiting for its answer cannot get it once the readers are let go.
    endZentoWrite();
    setReadersDelegate(nullptr);
}

// Gives the same delegate to all attached readers; null lets go of them. Empty entries in the
// device list are skipped.
void ManagePedometerView::setReadersDelegate(ReaderDelegate* delegate)
{
    for (const ReaderPtr& reader : ZentoUsbManager::shared().devices()) {
        if (reader)
            reader->setDelegate(delegate);
    }
}

// --- Display ---------------------------------------------------------------------------------

void ManagePedometerView::redraw()
{
    emit displayChanged();
}

void ManagePedometerView::setStatus(const QString& status)
{
    m_status = status;
    redraw();
}

void ManagePedometerView::setAssignIdChecked(bool checked)
{
    m_assignIdChecked = checked;
    redraw();
}

// Shows the ID-change line for idUpdateSeconds. A second call cancels the running timer, so the
// line stays for the full time counted from the latest call.
void ManagePedometerView::showUpdateId()
{
    m_idUpdateVisible = true;
    if (m_idUpdateTimer)
        Scheduler::shared().cancel(m_idUpdateTimer);
    QPointer<ManagePedometerView> self(this);
    m_idUpdateTimer = Scheduler::shared().after(seconds(idUpdateSeconds), [self] {
        if (!self)
            return;
        self->m_idUpdateTimer = 0;
        self->hideUpdateId();
    });
    redraw();
}

void ManagePedometerView::hideUpdateId()
{
    m_idUpdateVisible = false;
    redraw();
}

// The idle state of the display: "Ready" needs at least one USB reader or one connected paired
// hub. It also wipes the status line and drops the reset timer, so a message meant to stay must be
// set after this call, not before it.
void ManagePedometerView::checkAndUpdateStatusForReady()
{
    const bool ready = !ZentoUsbManager::shared().devices().isEmpty()
        || GatewayManager::sharedManager().connectedPairedZopps() >= 1;
    m_boxText = ready ? QStringLiteral("Ready") : QStringLiteral("Not Ready");
    m_status.clear();
    m_resetDisplayTimer.reset();
    redraw();
}

void ManagePedometerView::updatePedometerBoxText(const QString& text)
{
    m_boxText = text;
    redraw();
}

void ManagePedometerView::updateHeaderText()
{
    m_headerText = ManagedPedometerHeaderText::headerText();
    redraw();
}

// An invalid number changes the status line and leaves the box with what it showed before. Callers
// that want to clear the status must do so before this call, or they wipe the retry hint.
void ManagePedometerView::setPedometerId(qint64 pedometerId)
{
    m_pedometerId = pedometerId;
    if (isInvalidPedometerUserId(pedometerId))
        m_status = QStringLiteral("Press Button To Retry");
    else
        m_boxText = QString::number(pedometerId);
    redraw();
}

// A reset already waiting is kept with its earlier deadline, so the new delay is ignored. A caller
// that needs its own full delay calls stopResetTimer first.
void ManagePedometerView::startTimerforResetToReady(double secondsToWait)
{
    if (m_resetDisplayTimer)
        return;
    QPointer<ManagePedometerView> self(this);
    m_resetDisplayTimer = VXBlockTimer::initWithTimeout(secondsToWait, [self] {
        if (self)
            self->checkAndUpdateStatusForReady();
    });
}

void ManagePedometerView::stopResetTimer()
{
    if (m_resetDisplayTimer)
        m_resetDisplayTimer->stopTimer();
    m_resetDisplayTimer.reset();
}

// --- Next number -----------------------------------------------------------------------------

void ManagePedometerView::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("nextPedometerId"))
        setNextPedometerId(0);
}

// Zero stands for no number and leaves the field empty rather than showing "0".
void ManagePedometerView::setNextPedometerId(qint64 next)
{
    m_nextPedometerId = next;
    m_nextText = next == 0 ? QString() : QString::number(next);
    redraw();
}

// Checks the typed text, not m_nextPedometerId, and accepts 1 up to maximumPedometerNumber.
bool ManagePedometerView::validateNextPedometerId() const
{
    if (m_nextText.isEmpty())
        return false;
    // Digits are tested one by one because toLongLong would also take a sign or surrounding
    // blanks: "+12" is refused here although it converts to 12. Text too long for 64 bits passes
    // this loop and fails through ok.
    for (const QChar c : m_nextText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const qint64 value = m_nextText.toLongLong(&ok);
    return ok && value > 0 && value <= Pedometer::maximumPedometerNumber;
}

// Also takes the tick off the check box, so no pedometer is given a number while the field is
// unusable. The redraw comes from setAssignIdChecked.
void ManagePedometerView::showInvalidNextNumber()
{
    m_status = localized("STATUS_PEDO_INVAILD_UID").arg(qint32(Pedometer::maximumPedometerNumber));
    setAssignIdChecked(false);
}

bool ManagePedometerView::isNumberTaken(qint64 number) const
{
    const QList<PedometerPtr> records = Pedometer::pedometers();
    return std::any_of(records.cbegin(), records.cend(),
                       [number](const PedometerPtr& p) { return p && p->pedometerNumber() == number; });
}

// Ticking the box with an unusable number does not hold: showInvalidNextNumber unticks it again at
// once.
void ManagePedometerView::assignNextCheckAction(bool checked)
{
    m_assignIdChecked = checked;
    if (!validateNextPedometerId())
        showInvalidNextNumber();
    redraw();
}

void ManagePedometerView::controlTextDidChange(const QString& text)
{
    m_nextText = text;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Unusable text gives 0 as the number, while m_nextText keeps what was typed so the user can
    // go on editing it.
    m_nextPedometerId = validateNextPedometerId() && ok ? value : 0;
    if (!validateNextPedometerId()) {
        showInvalidNextNumber();
        return;
    }
    m_status.clear();
    // A number already on record brings a warning but is not refused; it can still be written.
    if (isNumberTaken(m_nextPedometerId))
        m_status = localized("STATUS_PEDO_TAKEN_UID").arg(m_nextPedometerId);
    redraw();
}

// Splits the number into decimal parts for the command: the ten-thousands, then two groups of two
// digits. For 12345 this gives 12345 / 10000 = 1, 2345 / 100 = 23 and 12345 % 100 = 45.
KYTCommandValues ManagePedometerView::getKytPedoValuesForNextPedometerIDWithTag(qint64 tag, qint64 spm) const
{
    const qint32 n = qint32(m_nextPedometerId);
    return {{QStringLiteral("UID_H"), setting(qint32(n / 10000))},
            {QStringLiteral("UID_M"), setting(qint32((n % 10000) / 100))},
            {QStringLiteral("UID_L"), setting(qint32(n % 100))},
            {QStringLiteral("tag"), setting(tag)},
            {QStringLiteral("SPM"), setting(spm)}};
}

// --- Hub readings ----------------------------------------------------------------------------

FoundPedometerPtr ManagePedometerView::getFoundPedometer(qint64 deviceNumber) const
{
    for (const FoundPedometerPtr& found : m_foundPedometers) {
        if (found->deviceNumber() == deviceNumber)
            return found;
    }
    return nullptr;
}

// Handles one hub reading in stages: drop busy or too weak ones, offer a firmware update where
// needed, settle an earlier unconfirmed write, then show the number and perhaps request a new one.
// The order matters, since a pedometer due for an update must not reach the number change.
void ManagePedometerView::sensorIsSendingData(const KYTPedometerConnectionPtr& connection,
                                              const KYTPedometerDataPtr& data, qint64 rssi)
{
    if (!connection || !data)
        return;
    if (rssi >= loggedWeakestRssi) {
        const KYTCommonData common = data->getCommonData();
        ConsoleOutput::write(QStringLiteral("Log SENSOR: Rssi: %1 F: %2 Dn: %3 M: %4 Hv: %5 Sv: %6")
                                 .arg(QString::number(rssi), QString::number(connection->frequency()),
                                      QString::number(connection->deviceNumber()),
                                      QString::number(common.modelNumber), QString::number(common.hardwareVersion),
                                      QString::number(common.softwareVersion)));
    }
    const bool busy = data->getParameterValueForKey(KYTSensorDataParameterKeyPedometerBusy, true).toBool();
    const qint64 userId = data->getParameterValueForKey(KYTSensorDataParameterKeyUserId, true).toLongLong();
    // A tag outside 1 to 15 is replaced by 1, so 0 and 16 both become 1. The tag and spm are sent
    // back with a new number, because the command sets all three together.
    const qint64 tag = data->tag >= 1 && data->tag <= 15 ? data->tag : 1;
    const quint16 spm = data->spm;
    if (busy)
        return;

    FoundPedometerPtr found = getFoundPedometer(connection->deviceNumber());
    if (!found) {
        // A pedometer is remembered on its first reading that is not busy, even a weak one, so its
        // later readings share one set of flags.
        found = std::make_shared<FoundPedometer>(connection);
        m_foundPedometers.append(found);
    }

    // A nonzero number here means the pedometer has already been read close by. The hint to move
    // closer is then left out, and weak readings are ignored. A pedometer numbered 0 does not
    // count as read and goes through the branches below again.
    if (found->orginalUserID != 0) {
        stopResetTimer();
        if (rssi < nearRssi)
            return;
    } else if (isUpdateWindowVisible()) {
        checkAndUpdateStatusForReady();
        if (rssi < nearRssi)
            return;
    } else if (rssi >= moveCloserWeakestRssi && rssi < nearRssi) {
        // Strong enough to belong to someone standing near, but too weak to act on: the user is
        // asked to come closer, and the display resets itself if nothing follows.
        setStatus(localized("STATUS_PEDO_MOVE_CLOSER"));
        updatePedometerBoxText(QStringLiteral("----"));
        startTimerforResetToReady(readingResetSeconds);
        return;
    } else {
        setStatus(QString());
        if (rssi < nearRssi)
            return;
    }

    found->orginalUserID = quint64(userId);

    const QList<ZoppPtr> paired = GatewayManager::sharedManager().pairedZopps();
    const KYTPedometerDataPtr recordData = found->data() ? found->data() : data;
    // Version 255 marks a pedometer that gets an update offer instead of a number. The method
    // returns here even if no offer is made, for example because the hub's firmware is below
    // oldFirmwareHubVersion or the offer was made before.
    if (!paired.isEmpty() && recordData->majorVersion == 255) {
        if (GatewayManager::sharedManager().isZoppFirmwareGreaterOrEqual(paired.first(), oldFirmwareHubVersion)
            && !isUpdateWindowVisible() && canShowUpgradeAlert(found)) {
            VarnixLogger::common().localLog(QStringLiteral("Old Pedometer needs update"));
            showPedometerUpdateAlert(found->connection() ? found->connection() : connection);
            // Set even when showPedometerUpdateAlert found no firmware image, so that message is
            // not repeated on each reading.
            found->hasShownUpgradeAlert = true;
        }
        return;
    }
    // Readings neither change the shown number nor start a number change while the update window
    // is open.
    if (isUpdateWindowVisible())
        return;

    // A write whose acknowledgement never came may still have reached the pedometer.
    if (found->unconfirmedUserID && userId == *found->unconfirmedUserID) {
        const qint64 number = *found->unconfirmedUserID;
        found->unconfirmedUserID.reset();
        m_status.clear();
        // If the next number has been edited since, the late success is not counted and the
        // reading goes on as an ordinary one. Otherwise completeChange would raise a number the
        // user has just typed.
        if (number == m_nextPedometerId) {
            // As after an acknowledged change: the guard holds and the pedometer stops sending.
            found->hasRequestedChangeUserID = true;
            found->lastChangeUserIDTime = Scheduler::shared().elapsed();
            // completeChange starts a reset timer of its own, which would be ignored if an older
            // one were still waiting.
            stopResetTimer();
            completeChange(number, QString::number(connection->deviceNumber()), false);
            connection->sendCommand(KYTSensorCmdKeyStopBeaconing, {}, KYTSensorCommandSettings::initWithRetries(0, 1.5),
                                    {});
            return;
        }
    }

    m_status.clear();
    setPedometerId(userId);

    // The change waits for an outstanding hub change or USB write, since both would use the same
    // next number.
    if (m_assignIdChecked && canRequestNewUserIDUpdate(found) && !m_isPerformingUserIdChange && !m_zentoWrite) {
        if (!validateNextPedometerId()) {
            // Completed changes may have raised the next number past the largest one.
            showInvalidNextNumber();
            startTimerforResetToReady(readingResetSeconds);
            return;
        }
        requestNumberChange(found, connection, userId, tag, spm);
    } else {
        startTimerforResetToReady(readingResetSeconds);
    }
}

// Answers whether the pedometer may get a number, and clears its request flag once the guard time
// is over. With a 15 s guard and a change at 100 s, a reading at 110 s is refused and one at 115 s
// accepted. A request without a recorded success is refused outright, as its answer is still
// awaited.
bool ManagePedometerView::canRequestNewUserIDUpdate(const FoundPedometerPtr& found) const
{
    if (!found->hasRequestedChangeUserID)
        return true;
    if (!found->lastChangeUserIDTime)
        return false;
    const auto since = Scheduler::shared().elapsed() - *found->lastChangeUserIDTime;
    if (since < seconds(changeGuardSeconds))
        return false;
    found->hasRequestedChangeUserID = false;
    return true;
}

bool ManagePedometerView::canShowUpgradeAlert(const FoundPedometerPtr& found) const
{
    return !found->hasShownUpgradeAlert;
}

// Sends the next number and leaves the result to the callback. The flags are set before sending,
// so further readings that arrive in the meantime do not start a second change.
void ManagePedometerView::requestNumberChange(const FoundPedometerPtr& found,
                                              const KYTPedometerConnectionPtr& connection, qint64 userId,
                                              qint64 tag, qint64 spm)
{
    stopResetTimer();
    m_isPerformingUserIdChange = true;
    found->hasRequestedChangeUserID = true;
    found->orginalUserID = quint64(userId);
    setStatus(localized("STATUS_PEDO_WILL_CHANGE_UID").arg(qint32(m_nextPedometerId)));
    const KYTCommandValues values = getKytPedoValuesForNextPedometerIDWithTag(quint8(tag), quint16(spm));
    // The number is copied because the user can edit the field before the answer comes; success
    // and failure must both speak of the number actually sent.
    const qint64 number = m_nextPedometerId;
    QPointer<ManagePedometerView> self(this);
    // The callback holds the connection weakly and does not keep it alive, so both outcomes below
    // have to cope with a null connection. The FoundPedometer is held by a shared pointer and
    // outlives a clearing of the list.
    std::weak_ptr<KYTPedometerConnection> weakConnection = connection;
    m_hubChangeInFlight = true;
    connection->sendCommand(
        KYTSensorCmdKeySetUIDTagSPM, values, KYTSensorCommandSettings::defaultSettings(),
        [self, found, weakConnection, number](int, double, KYTError error) {
            if (!self)
                return;
            self->m_hubChangeInFlight = false;
            const KYTPedometerConnectionPtr live = weakConnection.lock();
            if (error) {
                self->numberChangeFailed(found, live, number);
                return;
            }
            // Starts the guard time, without which canRequestNewUserIDUpdate would go on refusing
            // this pedometer.
            found->lastChangeUserIDTime = Scheduler::shared().elapsed();
            self->showAlertOnSuccessfulUserIDChange(live, number);
        });
}

// Frees the screen for another try and asks the pedometer, if still connected, to stop beaconing.
// The next number is not raised, so the retry uses the same one.
void ManagePedometerView::numberChangeFailed(const FoundPedometerPtr& found,
                                             const KYTPedometerConnectionPtr& connection, qint64 number)
{
    m_isPerformingUserIdChange = false;
    if (connection)
        connection->sendCommand(KYTSensorCmdKeyStopBeaconing, {},
                                KYTSensorCommandSettings::initWithRetries(0, KYTSensorCommandSettingsDefaultTimeout),
                                {});
    // The teacher is told, and the next press of the pedometer's button tries again; should the
    // number have arrived after all, that reading shows it and counts as the success.
    found->hasRequestedChangeUserID = false;
    found->unconfirmedUserID = number;
    setStatus(localized("STATUS_PEDO_CHANGE_FAILED").arg(number));
    VarnixLogger::common().localLog(
        QStringLiteral("Varnix: Writing number %1 to pedometer %2 was not acknowledged")
            .arg(QString::number(number), QString::number(found->deviceNumber())));
}

// Completes the change before the sheet appears, so the number and the record are in place however
// the user answers. m_isPerformingUserIdChange stays set until the sheet ends, which holds back
// hub changes for other pedometers while the user moves this one away.
void ManagePedometerView::showAlertOnSuccessfulUserIDChange(const KYTPedometerConnectionPtr& connection,
                                                           qint64 newUserId)
{
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = localized("MOVE_PEDO_AWAY_FROM_HUB_MSG");
    alert.informativeText = localized("MOVE_PEDO_AWAY_FROM_HUB_INFO");
    alert.buttons = {localized("OK_BUTTON_TITLE")};
    m_status.clear();
    hideUpdateId();
    completeChange(newUserId, connection ? QString::number(connection->deviceNumber()) : QString(), true);
    QPointer<ManagePedometerView> self(this);
    std::weak_ptr<KYTPedometerConnection> weakConnection = connection;
    AlertPresenter::shared().beginSheet(alert, [self, weakConnection](int response) {
        if (response == AlertFirstButton) {
            if (const KYTPedometerConnectionPtr live = weakConnection.lock())
                live->sendCommand(KYTSensorCmdKeyStopBeaconing, {},
                                  KYTSensorCommandSettings::initWithRetries(0, 1.5), {});
        }
        // Runs for any response, not just the OK button; otherwise closing the sheet another way
        // would block hub changes until the page appears again.
        if (self)
            self->m_isPerformingUserIdChange = false;
    });
}

// The USB path ends here. It passes no serial number, so recordPedometer leaves the serial numbers
// of the records unset by this call.
void ManagePedometerView::changeUserWithNewUserID(qint64 newUserId)
{
    completeChange(newUserId, QString(), false);
}

// Shared end of a successful change over hub or USB. With 7 on display and 12 as the next number,
// it shows 12, reports the change from 7 to 12 and puts 13 in the field. The status is set last
// because setPedometerId may write to it.
void ManagePedometerView::completeChange(qint64 newUserId, const QString& serialNumber, bool acknowledged)
{
    // Read before setPedometerId replaces it, as the status text names both numbers.
    const qint64 oldNumber = m_pedometerId;
    setPedometerId(newUserId);
    setNextPedometerId(m_nextPedometerId + 1);
    recordPedometer(newUserId, serialNumber);
    QString status = localized(acknowledged ? "STATUS_PEDO_DID_CHANGE_UID_ACK" : "STATUS_PEDO_DID_CHANGE_UID")
                         .arg(QString::number(oldNumber), QString::number(newUserId));
    // Looks at the number just raised, so the user is warned about the coming pedometer, not the
    // finished one.
    if (isNumberTaken(m_nextPedometerId))
        status += QLatin1Char('\n') + localized("STATUS_PEDO_TAKEN_UID").arg(m_nextPedometerId);
    setStatus(status);
    startTimerforResetToReady(changeResetSeconds);
}

// Moves a serial number to the record of the new number. The old record gives it up first, so two
// records do not claim the same device. An empty serial number skips both steps.
void ManagePedometerView::recordPedometer(qint64 number, const QString& serialNumber)
{
    if (!serialNumber.isEmpty()) {
        // The radio device now answers to the new number; the distress warning looks it up so.
        const PedometerPtr before = Pedometer::getWithSerialNumber(serialNumber);
        if (before && before->pedometerNumber() != number)
            before->setSerialNumber(QString());
    }
    const PedometerPtr record = Pedometer::getWithPedometerNumber(number, serialNumber);
    if (record && !serialNumber.isEmpty() && record->serialNumber() != serialNumber)
        record->setSerialNumber(serialNumber);
}

// --- Zento reader ----------------------------------------------------------------------------

bool ManagePedometerView::isWritingTo(const Reader& reader) const
{
    // Compares addresses only, which works without locking the weak pointer kept in the write.
    return m_zentoWrite && m_zentoWrite->address == &reader;
}

// Called when a USB reader has linked to a pedometer. The path ends either in a write whose answer
// comes to receivedUserId or receivedError, or in sendEndLink, which releases the pedometer.
void ManagePedometerView::linkedToReader(Reader& reader, quint8, qint64 userId)
{
    // A fresh link on this reader means the earlier exchange is over, and its answer must not be
    // matched with the new pedometer.
    if (isWritingTo(reader))
        endZentoWrite();
    setPedometerId(userId);
    setStatus(QString());
    if (m_zentoWrite || m_hubChangeInFlight) {
        // The next number is on its way into another pedometer; it must not go to this one too.
        reader.sendEndLink(false);
        startTimerforResetToReady(changeResetSeconds);
        return;
    }

    if (m_unconfirmedZentoNumber && userId == *m_unconfirmedZentoNumber) {
        // The earlier write did reach this pedometer.
        const qint64 number = *m_unconfirmedZentoNumber;
        m_unconfirmedZentoNumber.reset();
        if (number == m_nextPedometerId) {
            reader.sendEndLink(false);
            changeUserWithNewUserID(number);
            return;
        }
    }

    // A pedometer numbered 0 is given the next number even with the check box off; one that has a
    // number needs the box ticked.
    if (userId == 0 || m_assignIdChecked) {
        if (!validateNextPedometerId()) {
            showInvalidNextNumber();
            reader.sendEndLink(false);
            startTimerforResetToReady(changeResetSeconds);
            return;
        }
        const qint32 number = qint32(m_nextPedometerId);
        ZentoWrite write;
        write.address = &reader;
        // Looks up the shared pointer behind the reference, so the timeout can later tell through
        // the weak pointer whether the reader still exists.
        for (const ReaderPtr& attached : ZentoUsbManager::shared().devices()) {
            if (attached.get() == &reader)
                write.reader = attached;
        }
        write.number = number;
        m_zentoWrite = write;
        if (!reader.sendSetUserID(number)) {
            // The reader has ended the link already.
            m_zentoWrite.reset();
            zentoWriteFailed(number);
            return;
        }
        QPointer<ManagePedometerView> self(this);
        // Without an answer in time the link is ended and the write given up, so other pedometers
        // can be served. The number is kept as unconfirmed, because it may have arrived all the
        // same.
        m_zentoWrite->timeout = Scheduler::shared().after(seconds(zentoWriteTimeoutSeconds), [self] {
            if (!self || !self->m_zentoWrite)
                return;
            self->m_zentoWrite->timeout = 0;
            const qint32 sent = self->m_zentoWrite->number;
            if (const ReaderPtr live = self->m_zentoWrite->reader.lock())
                live->sendEndLink(false);
            self->m_zentoWrite.reset();
            self->m_unconfirmedZentoNumber = sent;
            self->checkAndUpdateStatusForReady();
        });
        setStatus(QString());
        return;
    }
    // Nothing to write: the number stays on show until the reset delay has passed.
    reader.sendEndLink(false);
    startTimerforResetToReady(changeResetSeconds);
}

// Takes the pedometer's answer to a write. An answer on a reader with no write pending just ends
// the link. A number other than the one sent counts as a failed write, and the next number is then
// not raised.
bool ManagePedometerView::receivedUserId(qint32 userId, Reader& reader)
{
    if (!isWritingTo(reader)) {
        reader.sendEndLink(false);
        return true;
    }
    // Copied first, since endZentoWrite destroys the write that holds it.
    const qint32 sent = m_zentoWrite->number;
    endZentoWrite();
    reader.sendEndLink(false);
    if (userId != sent) {
        zentoWriteFailed(sent);
        return true;
    }
    changeUserWithNewUserID(userId);
    return true;
}

// Separates two cases: a bad reply checksum is shown as a failed write, while other errors return
// the display to its idle state without a message. Both keep the number as unconfirmed.
bool ManagePedometerView::receivedError(qint32 code, Reader& reader, qint64)
{
    if (!isWritingTo(reader))
        return true;
    const qint32 sent = m_zentoWrite->number;
    endZentoWrite();
    if (code == Reader::BadReplyChecksum) {
        zentoWriteFailed(sent);
    } else {
        // The link ended before the answer: whether the number arrived is not known.
        m_unconfirmedZentoNumber = sent;
        checkAndUpdateStatusForReady();
    }
    return true;
}

// Drops the pending write together with its timeout. Calling it with nothing pending does nothing,
// so callers need not check first.
void ManagePedometerView::endZentoWrite()
{
    if (!m_zentoWrite)
        return;
    if (m_zentoWrite->timeout)
        Scheduler::shared().cancel(m_zentoWrite->timeout);
    m_zentoWrite.reset();
}

// The number is remembered even though failure is reported: if the next link shows exactly that
// number, linkedToReader counts it as a success instead of writing again.
void ManagePedometerView::zentoWriteFailed(qint32 number)
{
    m_unconfirmedZentoNumber = number;
    setStatus(localized("STATUS_PEDO_CHANGE_FAILED").arg(number));
}

// --- Firmware update offers ------------------------------------------------------------------

bool ManagePedometerView::isUpdateWindowVisible() const
{
    return m_firmwareUpdateWindow && m_firmwareUpdateWindow->isVisible();
}

// Makes the update window on first use, without showing it, because the window is what knows
// whether an image is there. With no factory set, the answer is false.
bool ManagePedometerView::hasFirmwareImage()
{
    if (!m_firmwareUpdateWindow && m_updateSheetFactory)
        m_firmwareUpdateWindow = m_updateSheetFactory();
    return m_firmwareUpdateWindow && m_firmwareUpdateWindow->hasCurrentFirmware();
}

void ManagePedometerView::prepareUpdateWindow()
{
    // A window made just now starts reset; a kept one is reset for the new offer.
    if (m_firmwareUpdateWindow)
        m_firmwareUpdateWindow->startUP();
    else if (m_updateSheetFactory)
        m_firmwareUpdateWindow = m_updateSheetFactory();
}

// Offers the update for one pedometer. The image check comes first and also guarantees that the
// window exists when it is dereferenced below.
void ManagePedometerView::showPedometerUpdateAlert(const KYTPedometerConnectionPtr& connection)
{
    if (!hasFirmwareImage()) {
        // Said once per pedometer: the caller marks the offer made.
        setStatus(localized("VELKO_UPDATE_NOT_AVAILABLE"));
        return;
    }
    checkAndUpdateStatusForReady();
    prepareUpdateWindow();
    PedometerUpdateSheet& window = *m_firmwareUpdateWindow;
    window.useCurrentFirmware();
    window.setConnection(connection);
    setStatus(localized("VELKO_UPDATE_REQUIRED"));
    QPointer<ManagePedometerView> self(this);
    window.setOnCloseWindow([self](const KYTPedometerConnectionPtr& c, bool success, bool attempted) {
        if (self)
            self->updateWindowClosed(c, success, attempted);
    });
    window.showAsSheet();
    setStatus(QString());
}

// Opens the update window for the pedometer named by setDistress. If there is no firmware image,
// the distress state is cleared before the alert is shown, so the next appearance does not try
// again.
void ManagePedometerView::distressedPedometerPath()
{
    if (!hasFirmwareImage()) {
        // Nothing can restore the pedometer from here; the radios go back to the set-up mode.
        clearDistressMode();
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = localized("VELKO_UPDATE_NOT_AVAILABLE");
        alert.informativeText = localized("VELKO_UPDATE_NOT_AVAILABLE_INFO");
        alert.buttons = {localized("OK_BUTTON_TITLE")};
        AlertPresenter::shared().beginSheet(alert, [](int) {});
        return;
    }
    prepareUpdateWindow();
    PedometerUpdateSheet& window = *m_firmwareUpdateWindow;
    window.useCurrentFirmware();
    window.setDistressMode(m_distressMode != 0);
    window.setDistressConnection(m_distressConnection);
    // The kept window still names the pedometer of its last offer; its radio line and its close
    // must be the distressed pedometer's, or nobody's.
    window.setConnection(std::dynamic_pointer_cast<KYTPedometerConnection>(m_distressConnection));
    QPointer<ManagePedometerView> self(this);
    window.setOnCloseWindow([self](const KYTPedometerConnectionPtr& c, bool success, bool attempted) {
        if (self)
            self->updateWindowClosed(c, success, attempted);
    });
    window.showAsSheet();
    setStatus(localized("VELKO_UPDATE_REQUIRED"));
}

// Common end of both update paths. It forgets or releases the pedometer, closes the window, drops
// the distress state and clears the status line.
void ManagePedometerView::updateWindowClosed(const KYTPedometerConnectionPtr& connection, bool success,
                                             bool attempted)
{
    ConsoleOutput::write(QStringLiteral("Log Update attempted: %1").arg(attempted ? 1 : 0));
    if (connection) {
        if (const FoundPedometerPtr found = getFoundPedometer(connection->deviceNumber())) {
            // After a successful update the entry goes at once, and the next reading starts a new
            // one with fresh flags. Otherwise it stays for a while, so the offer already made is
            // not repeated straight away.
            if (attempted && success)
                m_foundPedometers.removeAll(found);
            else
                delayedFoundPedometerRemoval(found);
        }
    }
    if (m_firmwareUpdateWindow)
        m_firmwareUpdateWindow->closeWindow();
    // Read before clearDistressMode sets the mode to 0, as the radio reset below depends on it.
    const bool wasDistress = m_distressMode != 0;
    clearDistressMode();
    // The distress update ran the radios as on the other tabs; the set-up tab's mode returns.
    if (wasDistress && m_shown)
        GatewayManager::sharedManager().ResetRadioUpdate();
    if (m_assignIdChecked && success)
        showUpdateId();
    m_status.clear();
    redraw();
}

// Removal does nothing if the entry has gone in the meantime, for instance because the page was
// hidden and the list cleared.
void ManagePedometerView::delayedFoundPedometerRemoval(const FoundPedometerPtr& found)
{
    QPointer<ManagePedometerView> self(this);
    Scheduler::shared().after(seconds(foundPedometerRemovalSeconds), [self, found] {
        if (self)
            self->m_foundPedometers.removeAll(found);
    });
}

// Only stores the details; the update window opens from viewWillAppear, so this must be called
// before the page is shown.
void ManagePedometerView::setDistress(qint64 deviceId, qint64 userId, const KYTSensorConnectionPtr& connection)
{
    m_distressMode = 1;
    m_distressDeviceID = deviceId;
    m_distressUserID = userId;
    m_distressConnection = connection;
}

// Releases the held connection. The device and user numbers stay as they were, so m_distressMode
// is what tells whether a distress is current.
void ManagePedometerView::clearDistressMode()
{
    m_distressMode = 0;
    m_distressConnection.reset();
}
