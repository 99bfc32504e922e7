/*
 * Runs a hub firmware update as a chain of delayed steps and hub reports. beginSheet resets the
 * state, startUpgradeAction waits and then passes the selected bundle to the hub, and the hub's
 * callback lands in progress(), which turns each status into text, button and bar state. Display
 * fields are set before changed() is emitted, so a listener can read them at once. Delays go
 * through later(), which binds them to the open sheet: close() cancels whatever is pending.
 */
#include "QuenzoHubUpdaterWindowController.h"

#include "AlertPresenter.h"
#include "KYTFirmwareBundle.h"
#include "KytConstants.h"
#include "QuenzoHubUpdaterDialog.h"
#include "Strings.h"
#include "SystemLog.h"
#include "VarnixLogger.h"
#include "Zopp.h"

std::shared_ptr<QuenzoHubUpdaterWindowController> QuenzoHubUpdaterWindowController::create()
{
    // The private constructor is out of reach for std::make_shared, yet the object must live in a
    // shared_ptr because later() and endSheet() call shared_from_this().
    return std::shared_ptr<QuenzoHubUpdaterWindowController>(new QuenzoHubUpdaterWindowController());
}

QuenzoHubUpdaterWindowController::~QuenzoHubUpdaterWindowController()
{
    cancelPending();
    // The dialog refers to this controller and must not outlive it; the QPointer is null if the
    // parent window already deleted the dialog.
    if (m_dialog)
        delete m_dialog.data();
}

QuenzoHubUpdaterDialog* QuenzoHubUpdaterWindowController::window() const
{
    return m_dialog.data();
}

void QuenzoHubUpdaterWindowController::setZoppObj(const ZoppPtr& zopp)
{
    // Held weakly, so m_hadZopp is what tells a hub that went away from one that was never set.
    m_zoppObj = zopp;
    m_hadZopp = bool(zopp);
}

QString QuenzoHubUpdaterWindowController::updateFailedMessageString()
{
    return Strings::localized(QStringLiteral("UPDATE_HUB_FAILED"));
}

QString QuenzoHubUpdaterWindowController::updateSuccessMessageString()
{
    return Strings::localized(QStringLiteral("UPDATE_HUB_SUCCESS"));
}

QString QuenzoHubUpdaterWindowController::updateFinishWaitingMessageString()
{
    return Strings::localized(QStringLiteral("UPDATE_HUB_FINISH_WAIT"));
}

QString QuenzoHubUpdaterWindowController::updatePleaseDisconnectHubString()
{
    return Strings::localized(QStringLiteral("UPDATE_HUB_PLEASE_DISCONNECT"));
}

TimerId QuenzoHubUpdaterWindowController::later(double delay,
                                                std::function<void(QuenzoHubUpdaterWindowController&)> work)
{
    // A pending step keeps the controller alive until it has run, or until the sheet closes;
    // a closed sheet schedules nothing more.
    if (!m_visible)
        return 0;
    auto self = shared_from_this();
    // The id exists only after after() has returned, but the closure is built before that; the
    // shared cell lets it read the id later.
    auto id = std::make_shared<TimerId>(0);
    *id = Scheduler::shared().after(seconds(delay), [self, id, work = std::move(work)] {
        // Taken off the list first: the work may call endSheet(), whose cancelPending() would
        // otherwise cancel the timer that is firing.
        self->m_pending.removeAll(*id);
        work(*self);
    });
    m_pending << *id;
    return *id;
}

void QuenzoHubUpdaterWindowController::cancelPending()
{
    const auto pending = m_pending;
    m_pending.clear();
    for (TimerId id : pending)
        Scheduler::shared().cancel(id);
}

void QuenzoHubUpdaterWindowController::setStatus(const QString& text)
{
    m_status = text;
    emit changed();
}

void QuenzoHubUpdaterWindowController::beginSheet(std::function<void(int)> ended)
{
    m_ended = std::move(ended);
    m_visible = true;
    windowDidLoad();
    if (QWidget* parent = AlertPresenter::parentWindow()) {
        if (!m_dialog)
            m_dialog = new QuenzoHubUpdaterDialog(*this, parent);
        m_dialog->open();
    }
    emit changed();
}

void QuenzoHubUpdaterWindowController::endSheet(int returnCode)
{
    // Pending closures own references to this controller and close() cancels them, so keep holds
    // it until the completion has returned.
    auto keep = shared_from_this();
    close();
    if (auto ended = std::exchange(m_ended, nullptr))
        ended(returnCode);
}

void QuenzoHubUpdaterWindowController::close()
{
    // A closed sheet has no steps left to run; an update under way carries on in the hub.
    cancelPending();
    // From here later() schedules nothing, so a late hub report can change state but starts no new
    // step.
    m_visible = false;
    if (m_dialog)
        m_dialog->hide();
    emit changed();
}

void QuenzoHubUpdaterWindowController::windowDidLoad()
{
    m_cancelTitle = Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE"));
    m_progressVisible = false;
    // Clears a Cancel from an earlier run, which would otherwise make the next start step return
    // without updating.
    m_stopFwUpdater = false;
    m_stateIsFinished = false;
    m_title = Strings::localized(QStringLiteral("UPDATE_HUB_TITLE"));
    m_status = Strings::localized(QStringLiteral("HUB_UPGRADE_REQUIRE_INFO"));
    m_selectedBundle = m_fwBundleToUse;
    m_startEnabled = true;
    m_cancelEnabled = true;
    emit changed();
}

void QuenzoHubUpdaterWindowController::startUpgradeAction()
{
    m_isZoppUSB = false;
    SystemLog::write(QStringLiteral("selectedBundle = %1")
                         .arg(m_selectedBundle ? m_selectedBundle->path() : QStringLiteral("(null)")));
    // A hub that left before Start would never answer: the sheet says so instead of waiting.
    if (!m_selectedBundle || !zoppObj()) {
        setStatus(updateFailedMessageString());
        return;
    }
    m_startEnabled = false;
    const ZoppPtr zopp = zoppObj();
    // A dotted address of four numbers splits into four pieces and means a network hub; text
    // without a dot gives one piece and is taken as USB.
    if (zopp->ipAddress().split(QLatin1Char('.')).size() < 2) {
        m_isZoppUSB = true;
        setStatus(QStringLiteral("Please do not disconnect Quenzo HUB\u2122 while update is in progress."));
    } else {
        setStatus(QStringLiteral("Please do not turn off your Quenzo HUB\u2122 while update is in progress.\n"
                                 "After the update is done the Quenzo HUB\u2122 will reset itself."));
    }
    // Cancel ends the sheet only 0.5 s after the click. Pressed 2.2 s into this wait, it would
    // close the sheet at 2.7 s, after this step fires at 2.5 s, so the step has to check the flag
    // itself.
    later(kStartDelay, [](QuenzoHubUpdaterWindowController& self) {
        // Cancel during the wait: nothing is written into the hub.
        if (self.m_stopFwUpdater)
            return;
        self.m_progressIndeterminate = true;
        self.m_progressVisible = true;
        self.m_progressAnimating = true;
        emit self.changed();
        self.performUpgrade();
    });
}

void QuenzoHubUpdaterWindowController::performUpgrade()
{
    const ZoppPtr zopp = zoppObj();
    if (!zopp || !m_selectedBundle)
        return;
    auto self = shared_from_this();
    zopp->updateFirmwareWithBundle(*m_selectedBundle,
                                   [self](KYTError error, qint64 current, qint64 total, qint64 status, bool& stop) {
                                       self->progress(error, current, total, status, stop);
                                   });
}

void QuenzoHubUpdaterWindowController::progress(const KYTError& error, qint64 current, qint64 total,
                                                qint64 status, bool& stop)
{
    // A running update learns of Cancel only here, at its next report; the report itself is still
    // handled below.
    if (m_stopFwUpdater)
        stop = true;
    SystemLog::write(QStringLiteral("performupgrade status %1").arg(status));
    if (error)
        SystemLog::write(QStringLiteral("performupgrade error %1").arg(*error));
    switch (status) {
    case KYTFirmwareUpdateStarting:
        m_cancelEnabled = false;
        setStatus(QStringLiteral("Update Starting."));
        break;
    case KYTFirmwareUpdateFinishing: {
        m_progressValue = 0;
        m_progressVisible = true;
        m_progressIndeterminate = true;
        setStatus(updateFinishWaitingMessageString());
        // Each finishing report takes a new number, and its delayed step runs only while that
        // number is current. If the report takes 1 and a failure raises the counter to 2 within
        // the 5 s, the step finds 1 != 2 and does nothing. A second finishing report replaces the
        // first in the same way.
        const quint64 armed = ++m_finishing;
        m_finishingArmed = true;
        later(kFinishDelay, [armed](QuenzoHubUpdaterWindowController& self) {
            if (armed != self.m_finishing)
                return;
            self.m_finishingArmed = false;
            self.performFinishUpdate();
        });
        break;
    }
    case KYTFirmwareUpdateDownloading:
        setStatus(QStringLiteral("Quenzo HUB\u2122 update downloading."));
        break;
    case KYTFirmwareUpdateProgress: {
        if (total == 0)
            return;
        m_progressIndeterminate = false;
        m_progressAnimating = false;
        // The check above keeps a zero total out of this division. A current of 512 and a total of
        // 2048 show as "25.0%".
        const double p = double(current) / double(total) * 100.0;
        const QString lead = m_isZoppUSB ? QStringLiteral("Please do not disconnect Quenzo HUB\u2122. ")
                                         : QStringLiteral("Updating");
        m_progressValue = p;
        setStatus(QStringLiteral("%1 \n\nProgress: %2%").arg(lead, QString::number(p, 'f', 1)));
        break;
    }
    case KYTFirmwareUpdateFailed:
    case KYTFirmwareUpdateStopped:
        // The finishing step must not turn this report into a success.
        ++m_finishing;
        m_finishingArmed = false;
        m_progressAnimating = false;
        m_startEnabled = true;
        m_cancelEnabled = true;
        setStatus(status == KYTFirmwareUpdateFailed
                      ? updateFailedMessageString()
                      : QStringLiteral("Quenzo HUB\u2122 update has stopped. \nPlease try again later."));
        // Emptied before the call, so the work can register a successor without losing it.
        if (auto work = std::exchange(m_whenFinishingEnds, nullptr))
            work(false);
        break;
    default:
        break;
    }
}

void QuenzoHubUpdaterWindowController::performFinishUpdate()
{
    m_progressAnimating = false;
    m_progressVisible = false;
    setStatus(QStringLiteral("%1\n%2").arg(updateSuccessMessageString(), updatePleaseDisconnectHubString()));
    m_stateIsFinished = true;
    VarnixLogger::common().event(VarnixLogger::EventLogType::HubFirmwareUpdated, {},
                                 QStringLiteral("-[QuenzoHubUpdaterWindowController performFinishUpdate]"));
    // The starting report disabled Cancel; the button returns as Finish 1.5 s after the success
    // text, 6.5 s after the finishing report.
    later(kFinishButtonDelay, [](QuenzoHubUpdaterWindowController& self) {
        self.m_cancelEnabled = true;
        self.m_cancelTitle = QStringLiteral("Finish");
        emit self.changed();
    });
    if (auto work = std::exchange(m_whenFinishingEnds, nullptr))
        work(true);
}

void QuenzoHubUpdaterWindowController::handleCancelAction()
{
    m_stopFwUpdater = true;
    later(kEndSheetDelay, [](QuenzoHubUpdaterWindowController& self) {
        self.m_startEnabled = true;
        self.endSheet(0);
    });
}
