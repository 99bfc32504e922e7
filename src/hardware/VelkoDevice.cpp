/*
 * Formats the retry record as one line of text, with each count followed by its retry total.
 */
#include "VelkoDevice.h"

QString VelkoDevice::description() const
{
    // The record holds its connection weakly, so the connection may have ended; "gone" is then
    // printed.
    const auto c = connection.lock();
    return QStringLiteral("<VelkoDevice %1 shutUp=%2 user=%3/%4 hardware=%5/%6 get=%7/%8 notReady=%9>")
        .arg(c ? c->deviceIDString() : QStringLiteral("gone"), QString::number(hasSentShutUpCommand ? 1 : 0),
             QString::number(badUserCount), QString::number(badUserTotalRetryCount),
             QString::number(badHardwareCount), QString::number(badHardwareTotalRetryCount),
             QString::number(badGetCount), QString::number(badGetTotalRetryCount),
             QString::number(noDataReadyCount));
}
