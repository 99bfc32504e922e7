#pragma once

#include "KYTTypes.h"

#include <QtGlobal>

class QWidget;

// The "Pedometer Setup" tab as the application delegate drives it. The stand-in has no view and
// takes no distressed pedometer.
class PedometerSetupLink {
public:
    virtual ~PedometerSetupLink() = default;
    virtual QWidget* view() { return nullptr; }
    // The distress warning hands the pedometer over before it selects the tab, which then
    // offers the update.
    virtual void setDistress(qint64 deviceId, qint64 userId, const KYTSensorConnectionPtr& connection)
    {
        (void)deviceId;
        (void)userId;
        (void)connection;
    }
    virtual bool distressMode() const { return false; }
    virtual void clearDistress() {}
};
