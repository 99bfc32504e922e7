#pragma once

#include "KytConstants.h"

// How often and how long the framework tries a command before it gives up.
struct KYTSensorCommandSettings {
    int retries = 3;
    double timeout = KYTSensorCommandSettingsDefaultTimeout;

    static KYTSensorCommandSettings defaultSettings() { return {}; }
    static KYTSensorCommandSettings initWithRetries(int retries, double timeout)
    {
        return {retries, timeout};
    }
    bool operator==(const KYTSensorCommandSettings&) const = default;
};
