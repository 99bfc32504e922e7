/*
 * Keeps the state of the pedometer hardware and of the upload, and passes changes to the
 * UploadHost for display. Hub activity and attached USB readers both lead to makeSetupReady, which
 * opens the set-up tab once and does not close it again. The counts are fetched afresh at each
 * update, from a replaceable source or from the two managers. The list of failed readings waits
 * here for showBadUploadPedometerWarning, which asks before those students are left behind.
 */
#include "HardwareStatus.h"

#include "AlertPresenter.h"
#include "CurrentlySelected.h"
#include "GatewayManager.h"
#include "KYTHardwareConnector.h"
#include "Strings.h"
#include "SystemLog.h"
#include "UploadHost.h"
#include "ZentoUsbManager.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"

namespace {
QString fullNameOf(const RosterPtr& roster)
{
    const StudentPtr student = roster ? roster->student() : nullptr;
    return student ? student->fullName() : QString();
}
}

HardwareStatus::HardwareStatus(UploadHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
{
}

// The distress handler captures this object, so it must leave the shared connector before the
// object is gone.
HardwareStatus::~HardwareStatus()
{
    if (m_distressSubscribed)
        KYTHardwareConnector::sharedConnector().removeDistressObserver(this);
}

void HardwareStatus::updateStatus(const QString& status)
{
    SystemLog::write(QStringLiteral("Heartbeat %1").arg(status));
    m_heartbeatStatus = status;
}

void HardwareStatus::hubIsActive()
{
    m_isHubActive = true;
    makeSetupReady();
    scanForSensorActivity();
    subscribeToDistress();
}

void HardwareStatus::scanForSensorActivity()
{
    SystemLog::write(QStringLiteral("Log Start scanning across all channels"));
}

void HardwareStatus::updateReadersAndHubCount()
{
    m_readerCount = m_readerCountSource ? m_readerCountSource()
                                        : qint64(ZentoUsbManager::shared().devices().size());
    m_hubCount = m_hubCountSource ? m_hubCountSource() : GatewayManager::sharedManager().connectedPairedZopps();
    m_host.showReaderAndHubCounts(m_readerCount, m_hubCount);
    m_host.updateQuenzoHubTextString();
    // A school with only USB readers must still be able to number its pedometers.
    if (m_readerCount > 0)
        makeSetupReady();
}

void HardwareStatus::clearWorkoutsRecordedTextField()
{
    m_workoutsRecordedText.clear();
    m_totalWorkoutsRecorded = 0;
    m_host.showWorkoutsRecordedText(m_workoutsRecordedText);
}

QString HardwareStatus::workoutsRecordedLine(qint64 total, qint64 rosterCount)
{
    return QStringLiteral("Workouts Recorded: %1 of %2").arg(total).arg(rosterCount);
}

// The total grows even when no class is selected or the class is empty; the line is then left as
// it was. With 12 recorded and 25 rosters, adding 3 shows "Workouts Recorded: 15 of 25".
void HardwareStatus::updateWorkoutsRecordedAddingCount(qint64 count)
{
    m_totalWorkoutsRecorded += count;
    const PeClassPtr peClass = CurrentlySelected::shared().peClass();
    const qint64 rosters = peClass ? peClass->countOfRosters() : 0;
    if (rosters > 0) {
        m_workoutsRecordedText = workoutsRecordedLine(m_totalWorkoutsRecorded, rosters);
        m_host.showWorkoutsRecordedText(m_workoutsRecordedText);
    }
    m_host.updateSort();
}

void HardwareStatus::updatePedometerBadReadList(std::optional<QList<RosterPtr>> list)
{
    m_badPedometerReads = std::move(list);
    m_host.forgetLastShouldSelectClass();
}

// With no failed readings it agrees without asking. Otherwise a modal alert names the students,
// one per line, and blocks until it is answered.
bool HardwareStatus::showBadUploadPedometerWarning()
{
    if (!m_badPedometerReads || m_badPedometerReads->isEmpty())
        return true;
    QString lines;
    for (const RosterPtr& roster : *m_badPedometerReads)
        lines += QStringLiteral("%1\n").arg(fullNameOf(roster));
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = Strings::localized(QStringLiteral("INCOMPLETE_PED_UPLOAD_TITLE"));
    alert.informativeText = Strings::localized(QStringLiteral("INCOMPLETE_PED_UPLOAD_INFO")).arg(lines);
    alert.buttons = {Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")),
                     Strings::localized(QStringLiteral("OK"))};
    const int answer = AlertPresenter::shared().runModal(alert);
    // OK is the second button, so the order of the list above matters. It also clears the failed
    // readings, so the same students are not asked about again; Cancel keeps them for the next
    // attempt.
    if (answer == AlertSecondButton) {
        updatePedometerBadReadList(std::nullopt);
        return true;
    }
    return false;
}

// May be called again and again by hubs and readers; the steps run once. The flag is set before
// the host and the signal's listeners are told, so isSetupReady is already true for them.
void HardwareStatus::makeSetupReady()
{
    if (m_setupReady)
        return;
    m_setupReady = true;
    m_host.setupTabBecameReady(QStringLiteral("Pedometer Setup"));
    emit setupReadyChanged(true);
}

void HardwareStatus::subscribeToDistress()
{
    // A hub becomes active at every attachment; the warning must still come once per broadcast.
    if (m_distressSubscribed)
        return;
    m_distressSubscribed = true;
    KYTHardwareConnector::sharedConnector().addDistressObserver(
        this, [this](const KYTSensorConnectionPtr& connection) {
            m_host.showDistressPedometerWarning(connection);
        });
}
