#include "VelkoDevice.h"

QString VelkoDevice::description() const
{
    const auto c = connection.lock();
    return QStringLiteral("<VelkoDevice %1 shutUp=%2 user=%3/%4 hardware=%5/%6 get=%7/%8 notReady=%9>")
        .arg(c ? c->deviceIDString() : QStringLiteral("gone"))
        .arg(hasSentShutUpCommand ? 1 : 0)
        .arg(badUserCount)
        .arg(badUserTotalRetryCount)
        .arg(badHardwareCount)
        .arg(badHardwareTotalRetryCount)
        .arg(badGetCount)
        .arg(badGetTotalRetryCount)
        .arg(noDataReadyCount);
}
