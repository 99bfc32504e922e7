#pragma once

#include <QtGlobal>

// One entry of the connector's sensor white list: a device type the framework reports.
struct KYTSensorFilter {
    qint64 deviceType = 0;

    static KYTSensorFilter initWithDeviceType(qint64 type) { return {type}; }
    bool operator==(const KYTSensorFilter&) const = default;
};
