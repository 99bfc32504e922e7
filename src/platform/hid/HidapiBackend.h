#pragma once

#include "HidBackend.h"

// HID devices through hidapi (hidraw on Linux). hidapi has no hot-plug notice, so callers
// enumerate again to see devices come and go.
class HidapiBackend final : public HidBackend {
public:
    HidapiBackend() = default;
    ~HidapiBackend() override;

    bool initialize() override;
    QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidDevice> open(const QByteArray& path, QString* error) override;

private:
    bool m_initialized = false;
};
