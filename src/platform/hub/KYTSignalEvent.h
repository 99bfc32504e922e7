#pragma once

#include "KYTTypes.h"

// One hub that heard a sensor; the hub may have gone since.
struct KYTSignalEvent {
    std::weak_ptr<Zopp> zoppRef;
    qint64 rssi = 0;
};
