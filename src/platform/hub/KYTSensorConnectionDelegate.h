#pragma once

#include "KYTTypes.h"

// Receives the data packets of a pedometer connection.
class KYTSensorConnectionDelegate {
public:
    virtual ~KYTSensorConnectionDelegate() = default;
    virtual void connection(const KYTPedometerConnectionPtr& connection,
                            const std::shared_ptr<KYTPedometerData>& data) = 0;
};
