#pragma once

#include "KYTPedometerConnection.h"
#include "KYTPedometerData.h"
#include "Scheduler.h"

#include <memory>
#include <optional>

// What the set-up screen remembers of one pedometer heard through the hub: whether it was
// asked for a new number and when that succeeded, whether it was offered a firmware update,
// and the user id of its last near reading.
class FoundPedometer {
public:
    // Made only from a pedometer connection.
    explicit FoundPedometer(const KYTPedometerConnectionPtr& connection);

    KYTPedometerConnectionPtr connection() const { return m_connection.lock(); }
    qint64 deviceNumber() const { return m_deviceNumber; }
    // The connection's current data, when the connection is still there and has pedometer data.
    KYTPedometerDataPtr data() const;

    bool hasRequestedChangeUserID = false;
    // When the last number change succeeded, on the scheduler's monotonic clock.
    std::optional<Scheduler::Duration> lastChangeUserIDTime;
    bool hasShownUpgradeAlert = false;
    quint64 orginalUserID = 0;
    // A number sent whose write was not confirmed: a later reading showing it counts as the success.
    std::optional<qint64> unconfirmedUserID;

private:
    std::weak_ptr<KYTPedometerConnection> m_connection;
    qint64 m_deviceNumber = 0;
};

using FoundPedometerPtr = std::shared_ptr<FoundPedometer>;
