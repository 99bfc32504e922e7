#pragma once

#include "KYTSensorCommandSettings.h"

// Command settings the reading filter uses.
class InternalConstants {
public:
    // The re-read request: no retries, 1.6 s.
    static KYTSensorCommandSettings noRetries1600Timeout()
    {
        return KYTSensorCommandSettings::initWithRetries(0, 1.6);
    }
    static KYTSensorCommandSettings noRetries600msTimeout()
    {
        return KYTSensorCommandSettings::initWithRetries(0, 0.6);
    }
};
