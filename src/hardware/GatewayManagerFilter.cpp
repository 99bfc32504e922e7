// The hub manager's reading filter: which pedometer readings reach the observers, and the
// re-read and stop-beacon requests for pedometers that keep sending bad ones.

#include "GatewayManager.h"

#include "CurrentlySelected.h"
#include "InternalConstants.h"
#include "KYTHardwareConnector.h"
#include "KytConstants.h"
#include "PeClass.h"
#include "Roster.h"
#include "Scheduler.h"
#include "VarnixLogger.h"
#include "Zopp.h"

namespace {

void localLog(const QString& line)
{
    VarnixLogger::common().localLog(line);
}

// A pedometer record given up after the stop-beacon command is forgotten this long after.
constexpr qint64 kShutUpForgetMs = 2000;

} // namespace

// Lets through valid pedometer connections that send at least 0.1 packets per second. The data
// argument only supplies the signal strength; the filter fetches the data again from the
// connection. As the filter runs once per paired hub, its counters advance per hub too: one bad
// reading heard by two paired hubs counts as two.
void GatewayManager::connection(const KYTPedometerConnectionPtr& connection,
                                const std::shared_ptr<KYTPedometerData>& data)
{
    if (!connection)
        return;
    const qint64 rssi = data ? data->integerParameter(KYTSensorDataParameterKeyRSSI) : 0;
    if (connection->typeOfSensor() != KYTSensorTypePedometer || !connection->isValid()
        || connection->pktPerSec() < 0.1)
        return;
    // Once for every paired hub that heard the pedometer.
    for (const auto& event : connection->signalEvents()) {
        const auto zopp = event.zoppRef.lock();
        if (zopp && m_pairedZopps.contains(zopp))
            notifySensorDataObserversConnection(connection, rssi);
    }
}

// The connection must not be null: a record whose own connection has died also locks to null and
// would match.
VelkoDevicePtr GatewayManager::recordFor(const KYTPedometerConnectionPtr& connection)
{
    for (const auto& record : m_velkoArray)
        if (record->connection.lock() == connection)
            return record;
    auto record = std::make_shared<VelkoDevice>(connection);
    m_velkoArray.append(record);
    return record;
}

// The checks run in a fixed order: user id, roster, hardware error, GET failure, data not ready.
// The first that fails ends the call, so the observers do not hear of that reading and the later
// counters stay as they were. Passing a check clears its counters, so a limit is reached only by
// re-reads with no good reading between them.
void GatewayManager::notifySensorDataObserversConnection(const KYTPedometerConnectionPtr& connection,
                                                         qint64 rssi)
{
    if (!connection)
        return;
    const auto data = std::dynamic_pointer_cast<KYTPedometerData>(connection->getData());
    const qint64 userId = data ? data->integerParameter(KYTSensorDataParameterKeyUserId) : 0;
    const VelkoDevicePtr record = recordFor(connection);
    // After the stop-beacon command the pedometer is ignored until purgeInactivePedometers drops
    // this record.
    if (record->hasSentShutUpCommand)
        return;
    const bool available = data && data->boolParameter(KYTSensorDataParameterKeyDataAvailable);

    if (m_rereadZeroUserID && !connection->isBusy() && available) {
        if (userId != 0 && !isInvalidPedometerUserId(userId)) {
            record->badUserCount = 0;
            record->badUserTotalRetryCount = 0;
            record->lastShutupCommandTime.reset();
            m_badUserVelkoArray.removeAll(record);
        } else {
            badReading(record, BadKind::UserId, connection, userId, rssi);
            return;
        }
    }
    // Pedometers outside the selected class stop here, before their hardware or GET errors are
    // counted, so those errors lead to no re-read. With m_rereadZeroUserID off, as
    // ManagePedometerView sets it, neither this check nor the one above applies.
    if (m_rereadZeroUserID && !rosterInCurrentlySelectedClassForUserID(qint32(userId)))
        return;

    if (data && data->boolParameter(KYTSensorDataParameterKeyHardwareError)) {
        badReading(record, BadKind::Hardware, connection, userId, rssi);
        return;
    }
    record->badHardwareCount = 0;
    record->badHardwareTotalRetryCount = 0;
    record->lastShutupCommandTime.reset();
    m_badHardwareVelkoArray.removeAll(record);

    if (data && data->boolParameter(KYTSensorDataParameterKeyGetFailure)) {
        badReading(record, BadKind::Get, connection, userId, rssi);
        return;
    }
    record->badGetCount = 0;
    record->badGetTotalRetryCount = 0;
    record->lastShutupCommandTime.reset();
    m_badGetVelkoArray.removeAll(record);

    // A busy connection passes even without ready data, so observers must cope with busy readings
    // and a null data pointer.
    if (!available && !connection->isBusy()) {
        dataNotReady(record, connection, userId);
        return;
    }
    record->noDataReadyCount = 0;
    m_badDataVelkoArray.removeAll(record);

    // The callbacks run on a copy, outside the lock: one that adds or removes an observer would
    // otherwise block on a mutex its own thread holds. An observer removed during the loop can
    // still get this reading.
    QList<VNXObserver<SensorDataCallback>> copy;
    {
        std::lock_guard<std::mutex> hold(m_dataObserversLock);
        copy = m_dataObservers;
    }
    for (const auto& observer : copy)
        if (observer.callback())
            observer.callback()(connection, data, userId, rssi);
}

// Counts one kind of bad reading in a cycle of six. The 4th sends a re-read and puts the record on
// its list; the 6th sets the count to 0 and takes the record off, so the next re-read comes at the
// 10th. Each re-read raises the total, and once that stands at the limit the next bad reading
// brings the stop-beacon command instead.
void GatewayManager::badReading(const VelkoDevicePtr& record, BadKind kind,
                                const KYTPedometerConnectionPtr& connection, qint64 userId,
                                qint64 rssi)
{
    qint64* count = nullptr;
    qint64* total = nullptr;
    QList<VelkoDevicePtr>* list = nullptr;
    QString line;
    switch (kind) {
    case BadKind::UserId:
        count = &record->badUserCount;
        total = &record->badUserTotalRetryCount;
        list = &m_badUserVelkoArray;
        line = QStringLiteral("!!!!!!!!!!!^^^^^  Found a Zero UserID.... RE_READ: Device: %1 - %2\n");
        break;
    case BadKind::Hardware:
        count = &record->badHardwareCount;
        total = &record->badHardwareTotalRetryCount;
        list = &m_badHardwareVelkoArray;
        line = QStringLiteral("^^^^^ Found Hardware Error.... RE_READ: Device: %1 - %2");
        break;
    case BadKind::Get:
        count = &record->badGetCount;
        total = &record->badGetTotalRetryCount;
        list = &m_badGetVelkoArray;
        line = QStringLiteral("^^^^^ Found GET Error.... RE_READ: Device: %1 - %2");
        break;
    }

    // hasSentShutUpCommand is set whether or not the command succeeds, and the time starts the
    // wait in purgeInactivePedometers. Hardware and GET trouble is also reported to the listener;
    // a bad user id is not.
    if (*total == VelkoDevice::kMaxTotalBadDataCount()) {
        sendShutUpRequest(record);
        record->hasSentShutUpCommand = true;
        record->lastShutupCommandTime = Scheduler::shared().now();
        if (kind != BadKind::UserId && m_hardwareIssueNotification)
            m_hardwareIssueNotification(connection, userId, rssi);
        return;
    }
    ++*count;
    if (!list->contains(record) && *count == 4) {
        localLog(line.arg(connection->deviceIDString(), QString::number(userId)));
        list->append(record);
        sendReReadRequestToConnection(connection);
        ++*total;
        return;
    }
    if (*count >= 6) {
        *count = 0;
        list->removeAll(record);
    }
}

// Follows the same cycle as badReading but keeps no total, so unready data alone never brings the
// stop-beacon command.
void GatewayManager::dataNotReady(const VelkoDevicePtr& record,
                                  const KYTPedometerConnectionPtr& connection, qint64 userId)
{
    ++record->noDataReadyCount;
    if (!m_badDataVelkoArray.contains(record) && record->noDataReadyCount == 4) {
        localLog(QStringLiteral("^^^^^^ DATA IS Not ready: %1 - %2").arg(connection->deviceIDString(), QString::number(userId)));
        m_badDataVelkoArray.append(record);
        sendReReadRequestToConnection(connection);
        return;
    }
    if (record->noDataReadyCount >= 6) {
        record->noDataReadyCount = 0;
        m_badDataVelkoArray.removeAll(record);
    }
}

void GatewayManager::sendReReadRequestToConnection(const KYTPedometerConnectionPtr& connection)
{
    if (connection)
        connection->sendCommand(KYTSensorCmdKeyReReadPedometerData, {},
                                InternalConstants::noRetries1600Timeout(), nullptr);
}

// The answer may come after the manager or the record has gone, so the handler holds both weakly.
// On an error the record stays on its lists.
void GatewayManager::sendShutUpRequest(const VelkoDevicePtr& record)
{
    const auto connection = record ? record->connection.lock() : nullptr;
    if (!connection || !connection->isValid())
        return;
    localLog(QStringLiteral("Sending Stop Beacon command: %1").arg(record->description()));
    std::weak_ptr<GatewayManager> weak = shared_from_this();
    std::weak_ptr<VelkoDevice> weakRecord = record;
    connection->sendCommand(KYTSensorCmdKeyStopBeaconing, {}, KYTSensorCommandSettings::defaultSettings(),
                            [weak, weakRecord](int, double, KYTError error) {
                                auto self = weak.lock();
                                auto r = weakRecord.lock();
                                if (!self || !r || error)
                                    return;
                                self->m_badUserVelkoArray.removeAll(r);
                                self->m_badHardwareVelkoArray.removeAll(r);
                                self->m_badGetVelkoArray.removeAll(r);
                                self->m_badDataVelkoArray.removeAll(r);
                            });
}

// The loops walk copies because they remove from the members. A stopped pedometer's record goes
// once more than 2000 ms have passed: at 2000 ms it stays, at 2001 ms it is dropped. If the
// pedometer is heard again after that, it gets a new record.
void GatewayManager::purgeInactivePedometers()
{
    const auto pedometers = m_pedometers;
    for (const auto& connection : pedometers)
        if (!connection->isValid())
            m_pedometers.removeAll(connection);
    gatewayConection().removeAllInactiveSensors();

    const QDateTime now = Scheduler::shared().now();
    const auto records = m_velkoArray;
    for (const auto& record : records) {
        const auto connection = record->connection.lock();
        if (!connection || !connection->isValid()) {
            m_velkoArray.removeAll(record);
            continue;
        }
        if (record->lastShutupCommandTime && record->hasSentShutUpCommand
            && record->lastShutupCommandTime->msecsTo(now) > kShutUpForgetMs) {
            localLog(QStringLiteral("Removing from due to Shutup Command"));
            m_velkoArray.removeAll(record);
        }
    }
}

// A null observer is ignored. The same pointer added twice is called twice for a reading, so a
// caller that wants one call removes itself first.
void GatewayManager::addSensorDataObserver(const void* observer, SensorDataCallback callback)
{
    if (!observer)
        return;
    std::lock_guard<std::mutex> hold(m_dataObserversLock);
    m_dataObservers.append(VNXObserver<SensorDataCallback>(observer, std::move(callback)));
}

void GatewayManager::removeSensorDataObserver(const void* observer)
{
    std::lock_guard<std::mutex> hold(m_dataObserversLock);
    m_dataObservers.removeIf([observer](const auto& r) { return r.observer() == observer; });
}

// An assigned m_rosterLookup answers alone. Otherwise the roster must belong to the selected
// class, so with no class selected the answer is false.
bool GatewayManager::rosterInCurrentlySelectedClassForUserID(qint32 userId) const
{
    if (m_rosterLookup)
        return m_rosterLookup(userId);
    const auto& selected = CurrentlySelected::shared();
    const PeClassPtr peClass = selected.peClass();
    const RosterPtr roster = Roster::findRosterForUserId(userId, peClass, selected.roster());
    return roster && peClass && peClass->containsRoster(roster);
}
