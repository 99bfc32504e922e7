#pragma once

#include <memory>

// The data a sensor connection last reported; the pedometer kind is KYTPedometerData.
class KYTSensorData {
public:
    virtual ~KYTSensorData() = default;
};

using KYTSensorDataPtr = std::shared_ptr<KYTSensorData>;
