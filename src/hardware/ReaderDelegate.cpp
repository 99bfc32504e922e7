/*
 * Gives the optional delegate operations their default answer: each ignores its arguments and
 * returns false, so a subclass overrides just the reports it handles, while linkedToReader must be
 * supplied.
 */
#include "ReaderDelegate.h"

bool ReaderDelegate::receivedUserId(qint32, Reader&)
{
    return false;
}

bool ReaderDelegate::receivedMachineId(qint32, Reader&)
{
    return false;
}

bool ReaderDelegate::receivedSPM(quint8, Reader&)
{
    return false;
}

bool ReaderDelegate::receivedClockTime(const QDateTime&, Reader&)
{
    return false;
}

bool ReaderDelegate::receivedAllData(const PedometerData&, Reader&)
{
    return false;
}

bool ReaderDelegate::allDataProgress(double, Reader&, qint64)
{
    return false;
}

bool ReaderDelegate::receivedError(qint32, Reader&, qint64)
{
    return false;
}
