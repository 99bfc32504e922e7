#pragma once

#include "HidDevice.h"
#include "HidDeviceInfo.h"

#include <QList>

#include <memory>

// The way to HID devices: find them by vendor and product id and open one by its path. The
// program uses hidapi; tests use a simulated reader.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // False when the HID layer itself cannot start.
    virtual bool initialize() = 0;
    virtual QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) = 0;
    // Opens the device for this program alone where the system allows it. Nothing and a
    // reason in `error` when it cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const QByteArray& path, QString* error) = 0;
};
