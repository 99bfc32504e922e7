#pragma once

#include "HidDevice.h"

struct hid_device_;

// Owns one hidapi handle; the handle is closed with the object.
class HidapiDevice final : public HidDevice {
public:
    HidapiDevice(hid_device_* handle, QByteArray path);
    ~HidapiDevice() override;

    int write(const std::uint8_t* data, std::size_t length) override;
    int readNonBlocking(std::uint8_t* buffer, std::size_t capacity) override;
    QByteArray path() const override { return m_path; }
    QString lastError() const override;

private:
    hid_device_* m_handle;
    QByteArray m_path;
};
