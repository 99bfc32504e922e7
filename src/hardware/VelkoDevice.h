#pragma once

#include "KYTPedometerConnection.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// The reading filter's record of one pedometer connection: the runs of bad readings of each
// kind and whether the pedometer was told to stop transmitting.
class VelkoDevice {
public:
    explicit VelkoDevice(const KYTPedometerConnectionPtr& connection) : connection(connection) {}

    // Re-reads of one kind after which the pedometer is given up.
    static constexpr qint64 kMaxTotalBadDataCount() { return 3; }

    QString description() const;

    bool hasSentShutUpCommand = false;
    std::weak_ptr<KYTPedometerConnection> connection;
    qint64 badUserCount = 0;
    qint64 badUserTotalRetryCount = 0;
    qint64 badHardwareCount = 0;
    qint64 badHardwareTotalRetryCount = 0;
    qint64 badGetCount = 0;
    qint64 badGetTotalRetryCount = 0;
    qint64 noDataReadyCount = 0;
    std::optional<QDateTime> lastShutupCommandTime;
};

using VelkoDevicePtr = std::shared_ptr<VelkoDevice>;
