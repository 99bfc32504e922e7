/*
 * Runs an over-the-air pedometer firmware update from the offer to the close callback. Start
 * either asks the paired pedometer to enter its update mode or, in distress mode, links directly
 * to a firmware connection. The sensor observer adopts the matching firmware connection, whose
 * state, progress and response reports then drive the texts, the buttons and a watchdog timer.
 * Success, failure and timeout end in two outcome methods that record the result for the owner. An
 * attempt number makes delayed callbacks of earlier attempts lapse, and the changed signal tells
 * the dialog to redraw.
 */
#include "PedometerUpdateWindow.h"

#include "AlertPresenter.h"
#include "GatewayManager.h"
#include "KYTHardwareConnector.h"
#include "KYTOTAFirmwareConnection.h"
#include "KYTPedometerConnection.h"
#include "KytConstants.h"
#include "PedometerUpdateDialog.h"
#include "Strings.h"
#include "SystemLog.h"
#include "VarnixLogger.h"
#include "Zopp.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>

namespace {
const QString kLogFunction = QStringLiteral("logUpdate(_:)");
const QString kStateFunction = QStringLiteral("antFSConnection(_:didChange:)");
const QString kResponseFunction = QStringLiteral("antFSConnection(_:didReceiveResponse:)");
// Seconds the watchdog waits before the attempt counts as failed; handled state reports start it
// afresh.
constexpr double kRequestTimeout = 20.0;
constexpr double kRadioInterval = 0.5;
// Seconds between an almost complete upload and the check that accepts it without a confirmation.
// It is shorter than the watchdog time, so the check can come first.
constexpr double kLateSuccessCheck = 6.0;
constexpr double kLateSuccessThreshold = 0.99;
// The status label as the window lays it out; its width sizes the label's height.
const QRect kStatusLabelFrame(20, 96, 440, 17);

void log(const QString& message, const QString& function = kLogFunction)
{
    VarnixLogger::common().localLog(message, function);
}

void console(const QString& line)
{
    ConsoleOutput::write(line);
}

QString stateName(qint64 state)
{
    // Used for the log only; states without a name are still told apart by the number logged
    // beside it.
    switch (state) {
    case KYTAntFsStateLinking: return QStringLiteral("linking");
    case KYTAntFsStateAuthenticating: return QStringLiteral("authenticating");
    case KYTAntFsStateTransport: return QStringLiteral("transport");
    case KYTAntFsStateUploading: return QStringLiteral("uploading");
    default: return QStringLiteral("unhandled");
    }
}

// True once an outcome is recorded. State reports and the late success check use it to leave that
// outcome alone.
bool ended(PedometerUpdateWindow::UpdateState state)
{
    return state == PedometerUpdateWindow::UpdateState::success
        || state == PedometerUpdateWindow::UpdateState::failed;
}
} // namespace

std::shared_ptr<PedometerUpdateWindow> PedometerUpdateWindow::create()
{
    return create(KYTHardwareConnector::sharedConnector());
}

std::shared_ptr<PedometerUpdateWindow> PedometerUpdateWindow::create(KYTHardwareConnector& connector)
{
    // Setup waits until the shared pointer exists: windowDidLoad calls weak_from_this, which would
    // give an empty pointer inside the constructor, and the observer and timer callbacks would
    // then do nothing.
    std::shared_ptr<PedometerUpdateWindow> window(new PedometerUpdateWindow(connector));
    window->windowDidLoad();
    return window;
}

PedometerUpdateWindow::PedometerUpdateWindow(KYTHardwareConnector& connector)
    : m_hardwareConnector(&connector)
{
}

PedometerUpdateWindow::~PedometerUpdateWindow()
{
    // The observer is registered under this object's address, so it has to be removed before that
    // address becomes invalid.
    stopRequestTimer();
    stopRadioTimer();
    stopObservingSensors();
    // The dialog keeps a reference to this object and must not outlive it.
    if (m_dialog)
        delete m_dialog.data();
}

PedometerUpdateDialog* PedometerUpdateWindow::window() const
{
    // Null until showSheet has run with a parent window available.
    return m_dialog.data();
}

bool PedometerUpdateWindow::isRequestTimerRunning() const
{
    // Id 0 means no timer was set. The scheduler is asked as well, so a timer that is no longer
    // active does not count as running.
    return m_requestTimer != 0 && Scheduler::shared().isActive(m_requestTimer);
}

bool PedometerUpdateWindow::isRadioTimerRunning() const
{
    return m_radioTimer != 0 && Scheduler::shared().isActive(m_radioTimer);
}

void PedometerUpdateWindow::windowDidLoad()
{
    prepareForUpdate();
}

void PedometerUpdateWindow::startUP()
{
    prepareForUpdate();
}

// Puts a new or reused window back to its offer state. Connection, firmware image and close
// callback are left as they are, but distress mode is switched off, so it has to be set after this
// call.
void PedometerUpdateWindow::prepareForUpdate()
{
    m_success = false;
    m_otaConnection.reset();
    m_updateState = UpdateState::notStarted;
    // A reused window must not report the previous attempt's outcome for one never started.
    m_didUpdate = false;
    m_requested = false;
    // Command replies and late success checks still pending from before compare this number and
    // drop out.
    ++m_attempt;

    m_startVisible = true;
    m_cancelVisible = true;
    // Must be set before the first setStatusText, which measures the text only when a frame is
    // known.
    m_startingStatusLabelFrame = kStatusLabelFrame;
    m_progressVisible = false;
    m_distressMode = false;

    m_cancelTitle = Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE"));
    m_startTitle = Strings::localized(QStringLiteral("START_BUTTON_TITLE"));
    m_cancelEnabled = true;
    m_startEnabled = true;

    m_title = Strings::localized(QStringLiteral("VELKO_UPDATE_TITLE"));
    setStatusText(QString());
    m_description = Strings::localized(QStringLiteral("VELKO_UPDATE_DESC"));

    observeSensors();
    startRadioTimer();
    emit changed();
}

void PedometerUpdateWindow::observeSensors()
{
    // One registration per window, however often it is reset.
    stopObservingSensors();
    // A weak pointer keeps the connector's observer list from holding the window alive.
    std::weak_ptr<PedometerUpdateWindow> weak = weak_from_this();
    m_hardwareConnector->addSensorStateChangeObserver(
        this, [weak](const KYTSensorConnectionPtr& sensor, qint64 state) {
            auto self = weak.lock();
            // The observer hears of other sensors too; the cast lets only firmware connections
            // through.
            auto ota = std::dynamic_pointer_cast<KYTOTAFirmwareConnection>(sensor);
            if (!self || !ota)
                return;
            console(QStringLiteral("Found OTA on state change: %1 State: %2").arg(ota->deviceUUID(), QString::number(state)));
            self->adopt(ota);
        });
    m_observing = true;
}

void PedometerUpdateWindow::stopObservingSensors()
{
    if (!m_observing)
        return;
    // The flag is cleared even when the connector has been replaced, so a second call does
    // nothing.
    m_observing = false;
    // Tests replace the shared connector between cases; one that is gone holds nothing of ours.
    if (&KYTHardwareConnector::sharedConnector() == m_hardwareConnector)
        m_hardwareConnector->removeSensorStateChangeObserver(this);
}

void PedometerUpdateWindow::adopt(const KYTOTAFirmwareConnectionPtr& ota)
{
    // Only the pedometer that was asked, and only once it was asked: another pedometer
    // restarting into its update mode nearby is not ours to update.
    const KYTSensorConnectionPtr target =
        m_distressMode ? m_distressConnection : KYTSensorConnectionPtr(m_connection);
    if (!m_requested || !target || ota->deviceNumber() != target->deviceNumber()) {
        log(QStringLiteral("Firmware connection %1 of device %2 not adopted")
                .arg(ota->deviceUUID(), QString::number(ota->deviceNumber())));
        return;
    }
    // As delegate the window receives state, progress and response reports; as data source it
    // supplies the image and the retry count.
    auto self = shared_from_this();
    ota->setAntFsDelegate(self);
    ota->setOtaDataSource(self);
    // From here on only this connection's reports are accepted. The observer can adopt the same
    // connection repeatedly, which just sets the same links again.
    m_otaConnection = ota;
}

// Stores the text, works out the label height and emits changed at once. Callers that set further
// fields afterwards therefore emit again at their end, or those fields would not be drawn.
void PedometerUpdateWindow::setStatusText(const QString& text)
{
    if (m_startingStatusLabelFrame && qGuiApp) {
        const QFontMetrics metrics(QGuiApplication::font());
        // The width is fixed at 440 and the height is practically unlimited, so a long text wraps
        // and its full height is measured.
        const QRect bounds = metrics.boundingRect(QRect(0, 0, m_startingStatusLabelFrame->width(), 1 << 20),
                                                  Qt::TextWordWrap, text);
        m_statusHeight = int(std::ceil(double(bounds.height())));
    } else if (m_startingStatusLabelFrame) {
        // Font metrics need a GUI application; without one the starting height of 17 is used.
        m_statusHeight = m_startingStatusLabelFrame->height();
    }
    m_status = text;
    emit changed();
}

void PedometerUpdateWindow::startRadioTimer()
{
    // The old timer is cancelled first, so preparing the window again does not leave two of them
    // polling.
    stopRadioTimer();
    console(QStringLiteral("startupdateRadio"));
    std::weak_ptr<PedometerUpdateWindow> weak = weak_from_this();
    m_radioTimer = Scheduler::shared().timer(seconds(kRadioInterval), [weak] {
        if (auto self = weak.lock())
            self->updateRadio();
    }, true);
}

void PedometerUpdateWindow::stopRadioTimer()
{
    if (m_radioTimer != 0)
        Scheduler::shared().cancel(m_radioTimer);
    m_radioTimer = 0;
}

void PedometerUpdateWindow::startRequestTimer(double interval)
{
    // A running timer is left alone and its deadline is not extended. To get the full time again,
    // use restartRequestTimer, which cancels first.
    if (isRequestTimerRunning())
        return;
    log(QStringLiteral("Setting up Request timer"));
    std::weak_ptr<PedometerUpdateWindow> weak = weak_from_this();
    m_requestTimer = Scheduler::shared().timer(seconds(interval), [weak] {
        if (auto self = weak.lock()) {
            // The timer has fired, so its id is forgotten before the handler runs; otherwise
            // updateFailed would cancel a spent id.
            self->m_requestTimer = 0;
            self->timerFiredOnRequestTimeout();
        }
    }, false);
}

void PedometerUpdateWindow::stopRequestTimer()
{
    if (m_requestTimer != 0)
        Scheduler::shared().cancel(m_requestTimer);
    m_requestTimer = 0;
}

void PedometerUpdateWindow::restartRequestTimer()
{
    log(QStringLiteral("invalidateRequestTimer"));
    stopRequestTimer();
    startRequestTimer(kRequestTimeout);
}

void PedometerUpdateWindow::showProgress(std::optional<double> value)
{
    m_progressDeterminate = true;
    m_progressVisible = true;
    // An empty value shows the bar at its last figure. The value is stored as given and cut to 0
    // to 1 only by the dialog.
    if (value)
        m_progress = *value;
}

// Starts the watchdog first, so a path that gets no further still ends in updateFailed, which
// makes Cancel usable again.
void PedometerUpdateWindow::handleStartAction()
{
    ++m_attempt;
    startRequestTimer(kRequestTimeout);
    console(QStringLiteral("Log Start requested"));
    setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_PREPARING")));
    // Both buttons are locked while the pedometer is being asked; a refused request or a failure
    // unlocks Cancel.
    m_cancelEnabled = false;
    m_startEnabled = false;
    m_cancelTitle = Strings::localized(QStringLiteral("DONE_BUTTON_TITLE"));

    if (m_distressMode) {
        auto ota = std::dynamic_pointer_cast<KYTOTAFirmwareConnection>(m_distressConnection);
        // With no firmware connection to link to, nothing is sent and the watchdog ends the
        // attempt after 20 s.
        if (!ota) {
            console(QStringLiteral("Log could not start OTA"));
            emit changed();
            return;
        }
        console(QStringLiteral("Log start OTA"));
        setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_REQUEST")));
        auto self = shared_from_this();
        // Delegate, data source and m_otaConnection are set before the link command, because
        // reports from a connection not stored there are ignored.
        ota->setAntFsDelegate(self);
        ota->setOtaDataSource(self);
        m_updateState = UpdateState::started;
        m_otaConnection = ota;
        m_requested = true;
        ota->issueLinkCommand();
        // The watchdog already runs since the start of this method; this gives the link command
        // the full 20 s.
        restartRequestTimer();
        showProgress(0.0);
        emit changed();
        return;
    }
    requestPedometerDFU();
    emit changed();
}

void PedometerUpdateWindow::requestPedometerDFU()
{
    console(QStringLiteral("self.connection.sendCommand(KYTSensorCmdKey.requestPedometerDFU"));
    m_success = false;
    // Forgets how far an earlier attempt came, so a failure before the transport state is not
    // treated as an interrupted upload.
    m_dfuStateBeforeFail = DFUState::unknown;
    // Without a connection nothing can be asked, and the running watchdog reports the failure.
    if (!m_connection)
        return;
    // Set before sending, because adopt turns away firmware connections until the request is
    // marked as made.
    m_requested = true;
    std::weak_ptr<PedometerUpdateWindow> weak = weak_from_this();
    const quint64 attempt = m_attempt;
    m_connection->sendCommand(
        KYTSensorCmdKeyRequestPedometerDFU, {}, KYTSensorCommandSettings::defaultSettings(),
        [weak, attempt](int retries, double responseTime, KYTError error) {
            auto self = weak.lock();
            if (!self)
                return;
            console(QStringLiteral("Log connection.sendCommand: Retries: %1 RT: %2 Error: %3")
                        .arg(retries)
                        .arg(responseTime)
                        .arg(error.value_or(QStringLiteral("nil"))));
            // A reply to an earlier attempt is logged but must not change the texts or buttons of
            // the present one.
            if (attempt != self->m_attempt)
                return;
            if (error) {
                log(*error);
                // A refused request frees Cancel but leaves the watchdog running. The update state
                // is still notStarted here, so closing now reports no attempt; after the timeout
                // it reports one.
                self->setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_REQUEST_FAIL")));
                self->m_cancelEnabled = true;
            } else {
                // Acceptance only shows the empty bar. The update goes on when the observer sees
                // the pedometer return as a firmware connection.
                self->showProgress(0.0);
            }
            emit self->changed();
        });
}

void PedometerUpdateWindow::antFSConnectionDidChangeState(const KYTOTAFirmwareConnectionPtr& connection,
                                                          qint64 state)
{
    log(QStringLiteral("ANT-FS state %1 (%2)").arg(stateName(state), QString::number(state)), kStateFunction);
    // Reports of an earlier connection, or after the attempt ended, would restart the watchdog
    // and turn a finished update into a failure 20 s later.
    if (!connection || connection != m_otaConnection || ended(m_updateState))
        return;
    // The first three states set fixed marks of 0.05, 0.1 and 0.15, as no upload fraction exists
    // yet. Handled states also restart the watchdog, so the 20 s apply to each step and not to the
    // whole update.
    switch (state) {
    case KYTAntFsStateLinking:
        setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_REQUEST")));
        showProgress(0.05);
        // From the first link report on, closing the window counts as an attempted update.
        m_updateState = UpdateState::started;
        connection->issueLinkCommand();
        restartRequestTimer();
        break;
    case KYTAntFsStateAuthenticating:
        setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_REQUEST_AUTH")));
        showProgress(0.1);
        releaseRadioEvent();
        restartRequestTimer();
        m_cancelEnabled = false;
        m_startEnabled = false;
        break;
    case KYTAntFsStateTransport:
        setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_STARTING")));
        showProgress(0.15);
        releaseRadioEvent();
        restartRequestTimer();
        m_cancelEnabled = false;
        m_startEnabled = false;
        // Marks the point after which a failure is handled as an interrupted upload: updateFailed
        // then asks for a retap and turns distress mode on.
        m_dfuStateBeforeFail = DFUState::upload;
        break;
    case KYTAntFsStateUploading:
        // No fixed mark is set here, because antFSConnectionUploadProgress moves the bar with the
        // real fraction.
        setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_UPDATING")));
        restartRequestTimer();
        m_cancelEnabled = false;
        m_startEnabled = false;
        break;
    default:
        // An unknown state neither redraws nor restarts the watchdog, so a stream of them cannot
        // keep a stalled update alive.
        return;
    }
    emit changed();
}

void PedometerUpdateWindow::antFSConnectionUploadProgress(const KYTOTAFirmwareConnectionPtr& connection,
                                                          double progress)
{
    if (!connection || connection != m_otaConnection)
        return;
    showProgress(progress);
    // Covers a confirmation that does not arrive: at 0.99 or more the upload is checked again 6 s
    // later. Several reports may each schedule a check; the first to succeed ends the attempt and
    // the rest drop out.
    if (progress >= kLateSuccessThreshold) {
        std::weak_ptr<PedometerUpdateWindow> weak = weak_from_this();
        const quint64 attempt = m_attempt;
        Scheduler::shared().after(seconds(kLateSuccessCheck), [weak, attempt] {
            if (auto self = weak.lock())
                self->checkUploadSuccess(attempt);
        });
    }
    emit changed();
}

void PedometerUpdateWindow::checkUploadSuccess(quint64 attempt)
{
    // The guess belongs to its attempt and never overrules an outcome already reported.
    if (attempt != m_attempt || m_success || ended(m_updateState) || !m_otaConnection)
        return;
    console(QStringLiteral("DID NOT RECEIVE TX BACK FROM UPLOAD. But still above threshold."));
    // Handled exactly like a confirmed success, alert included.
    updateSuccessUpload();
}

void PedometerUpdateWindow::antFSConnectionDidReceiveResponse(const KYTOTAFirmwareConnectionPtr& connection,
                                                              qint64 response)
{
    if (!connection || connection != m_otaConnection) {
        log(QStringLiteral("Response %1 from a firmware connection not in use").arg(response), kResponseFunction);
        return;
    }
    const QString dots(22, QLatin1Char('.'));
    switch (response) {
    case KYTAntFsResponseLinkFailed:
    case KYTAntFsResponseAuthenticationFailed:
    case KYTAntFsResponseUploadFailed: {
        const QString what = response == KYTAntFsResponseLinkFailed ? QStringLiteral("Link Process Failed")
            : response == KYTAntFsResponseAuthenticationFailed     ? QStringLiteral("Authentication Failed")
                                                                   : QStringLiteral("Upload Failed");
        log(what + dots, kResponseFunction);
        // The pedometer already told of its success; a stray failure must not undo it.
        if (m_success)
            return;
        // Reached for link, authentication and upload failures alike; the message depends on how
        // far the attempt came, not on the response.
        updateFailed();
        break;
    }
    case KYTAntFsResponseUploadSucceeded:
        // Only an earlier success stops this. Unlike state reports, a confirmation that arrives
        // after a timeout still turns the failure into a success.
        if (m_success)
            return;
        m_radio.clear();
        updateSuccessUpload();
        break;
    default:
        break;
    }
}

// Shared end of a confirmed and an assumed success. It records the outcome, removes both buttons
// and shows an alert whose OK button closes the update.
void PedometerUpdateWindow::updateSuccessUpload()
{
    m_startEnabled = false;
    // Must come before distress mode is cleared below, because releaseRadioEvent removes the hub
    // observer only while that mode is on.
    setDidUpdate(true);
    log(QStringLiteral("updateSuccessUpload()"));
    stopRadioTimer();
    m_radio.clear();
    m_success = true;
    m_distressMode = false;
    setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_WAITING_SUCCESS")));
    setStatusText(Strings::localized(QStringLiteral("VELKO_UPDATE_SUCCESS")));
    // With Cancel hidden and disabled, Escape in the dialog does nothing either, which leaves the
    // alert as the way out.
    m_cancelEnabled = false;
    m_startVisible = false;
    m_cancelVisible = false;
    emit changed();

    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = Strings::localized(QStringLiteral("UPDATESUCCESS"));
    alert.informativeText = Strings::localized(QStringLiteral("UPDATESUCCESSMESSAGE"));
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
    std::weak_ptr<PedometerUpdateWindow> weak = weak_from_this();
    // The alert should hang on the update dialog, so the presenter's parent is swapped for this
    // one call and put back afterwards.
    QWidget* mainWindow = AlertPresenter::parentWindow();
    if (m_dialog)
        AlertPresenter::setParentWindow(m_dialog.data());
    m_successSheet = AlertPresenter::shared().beginTrackedSheet(alert, [weak](int response) {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before closing, because the owner's close callback may call close, which would
        // otherwise end a sheet that is already gone.
        self->m_successSheet = 0;
        // A window closed by its owner takes its alert with it, without closing twice.
        if (response != AlertFirstButton || self->m_closingByOwner)
            return;
        console(QStringLiteral("Alert Closed - Close Window"));
        self->closeUpdateSheet();
    });
    if (m_dialog)
        AlertPresenter::setParentWindow(mainWindow);
}

// Records the outcome for both endings and stops the watchdog, so that no timeout can follow a
// finished attempt.
void PedometerUpdateWindow::setDidUpdate(bool didUpdate)
{
    m_didUpdate = didUpdate;
    log(QStringLiteral("didUpdate.  Invalidating other Timers"));
    m_updateState = didUpdate ? UpdateState::success : UpdateState::failed;
    releaseRadioEvent();
    log(QStringLiteral("invalidateRequestTimer"));
    stopRequestTimer();
}

void PedometerUpdateWindow::removeRadioEventObserver()
{
    if (!m_otaConnection)
        return;
    // The hub is held weakly by the packet and may be gone; then there is nothing to remove.
    if (auto hub = m_otaConnection->antFSPacket().zopp.lock())
        hub->removeZoppRadioEventObserver(this, KYTZoppRadioEventAntFs);
}

// Outside distress mode this only writes a log line, so callers that change the mode need to watch
// the order.
void PedometerUpdateWindow::releaseRadioEvent()
{
    log(QStringLiteral("invalidFinishTimer"));
    if (m_distressMode)
        removeRadioEventObserver();
}

void PedometerUpdateWindow::timerFiredOnRequestTimeout()
{
    log(QStringLiteral("timerFiredOnRequestTimeout"));
    updateFailed();
}

void PedometerUpdateWindow::updateFailed()
{
    // Released while the mode is still the one the attempt ran in; the branches below may change
    // it.
    releaseRadioEvent();
    log(QStringLiteral("invalidateRequestTimer"));
    stopRequestTimer();
    stopRadioTimer();
    m_radio.clear();
    m_success = false;
    console(QStringLiteral("updateFailed()"));
    const QString retap = QStringLiteral(
        "Please retap the blue button on sensor. Update needs to manually restart. The sensor can not be "
        "used until successfully updated.");
    // A failure after the transport state lands here. One during linking or authentication goes to
    // the second branch in distress mode with a connection, otherwise to the last.
    if (m_dfuStateBeforeFail == DFUState::upload) {
        console(QStringLiteral("reboot sensor in 50. message user. start radio 50 now"));
        setStatusText(retap);
        GatewayManager::sharedManager().ResetRadioNormal();
        // An upload cut short in normal mode switches to distress mode.
        m_distressMode = true;
    } else if (m_distressMode && m_distressConnection) {
        console(QStringLiteral("reboot sensor in 50. message user. start radio 50 now (fail in distressed path from start"));
        setStatusText(retap + QLatin1Char(' '));
        GatewayManager::sharedManager().ResetRadioNormal();
        m_distressMode = true;
    } else {
        console(QStringLiteral("reboot sensor in 57. message user"));
        setStatusText(QStringLiteral("Update failed to start upload.  Please set aside for a few minutes for the "
                                     "sensor to reset and try again."));
        // The upload had not begun, so the user is only asked to wait and try again.
        m_distressMode = false;
    }
    m_cancelTitle = Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE"));
    m_cancelEnabled = true;
    // Start stays locked after a failure; only prepareForUpdate enables it again.
    m_startEnabled = false;
    // Sets the state to failed, after which further state reports are ignored. The firmware
    // connection is kept, so a late success response still matches it.
    setDidUpdate(false);
    emit changed();
}

void PedometerUpdateWindow::handleCancelAction()
{
    closeUpdateSheet();
}

// Ends the update and tells the owner. It does not hide the dialog or stop the radio timer; close
// does both.
void PedometerUpdateWindow::closeUpdateSheet()
{
    // The owner may drop its last reference inside the callback; this one keeps the object alive
    // until the method returns.
    auto keep = shared_from_this();
    log(QStringLiteral("_reallyCloseSheet"));
    stopObservingSensors();
    GatewayManager::sharedManager().ResetRadioUpdate();
    if (m_distressMode)
        removeRadioEventObserver();
    log(QStringLiteral("invalidateRequestTimer"));
    stopRequestTimer();
    releaseRadioEvent();
    // The third value is true once the state has left notStarted, so success and failure both
    // count as attempts.
    if (m_onCloseWindow)
        m_onCloseWindow(m_connection, m_didUpdate, m_updateState != UpdateState::notStarted);
}

void PedometerUpdateWindow::showSheet()
{
    m_visible = true;
    // Without a parent window no dialog is made, yet the window counts as visible and the update
    // can run.
    if (QWidget* parent = AlertPresenter::parentWindow()) {
        if (!m_dialog)
            m_dialog = new PedometerUpdateDialog(*this, parent);
        m_dialog->open();
    }
    emit changed();
}

// Takes the window down for its owner without calling the close callback.
void PedometerUpdateWindow::close()
{
    // A closed window has nothing left to watch: late checks of its attempt lapse too.
    ++m_attempt;
    stopRequestTimer();
    stopRadioTimer();
    stopObservingSensors();
    m_visible = false;
    // The id is taken out before the sheet ends, so it cannot be ended twice. The sheet ends with
    // the same response as a press on OK, and only the flag tells the alert's callback that the
    // owner is closing.
    if (const auto sheet = std::exchange(m_successSheet, 0)) {
        m_closingByOwner = true;
        AlertPresenter::shared().endSheet(sheet, AlertFirstButton);
        m_closingByOwner = false;
    }
    if (m_dialog)
        m_dialog->hide();
    emit changed();
}

void PedometerUpdateWindow::updateRadio()
{
    if (!m_connection) {
        m_radio.clear();
        emit changed();
        return;
    }
    // The paired connection's signal comes first; the firmware connection is asked only when that
    // one gives no text.
    QString text = radioStrengthText(m_connection->rssi());
    if (text.isEmpty() && m_otaConnection)
        text = radioStrengthText(m_otaConnection->rssi());
    // A reading without text leaves the last one on screen, and an unchanged text is not
    // signalled, which avoids a redraw every half second.
    if (!text.isEmpty() && text != m_radio) {
        m_radio = text;
        emit changed();
    }
}

QString PedometerUpdateWindow::radioStrengthText(qint64 rssi)
{
    // The limits are tested from strong to weak and belong to the better class: -7 is good, -8 and
    // -14 are marginal, -15 and -40 are poor, and -41 gives no text.
    if (rssi >= -7)
        return QStringLiteral("Radio Signal: Good");
    if (rssi >= -14)
        return QStringLiteral("Radio Signal: Marginal");
    if (rssi >= -40)
        return QStringLiteral("Radio Signal: Poor");
    return QString();
}

qint64 PedometerUpdateWindow::filesAvailableForUpload()
{
    // One image makes up the whole update.
    return 1;
}

std::optional<KYTSUFFile> PedometerUpdateWindow::sufForFirmwareType(qint64 firmwareType,
                                                                    const KYTOTAFirmwareConnectionPtr& connection)
{
    (void)firmwareType;
    (void)connection;
    // Every firmware type gets the same image. Without a bundle, or when its file cannot be read,
    // the caller gets nothing.
    if (!m_bundle)
        return std::nullopt;
    return m_bundle->sufFile();
}

quint8 PedometerUpdateWindow::firmwareUploadRetryAttempts()
{
    log(QStringLiteral("Setting Upload Retry to 13 Attempts"));
    return 13;
}
