#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// One open HID device. Closing happens when the owner lets go of it.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    // Sends one output report; the first byte is the report id (0 for a device without
    // numbered reports). Returns the bytes written or -1.
    virtual int write(const std::uint8_t* data, std::size_t length) = 0;
    // Takes one waiting input report without blocking. Returns its length, 0 when nothing is
    // waiting, or -1 when the device failed (most often: it was unplugged).
    virtual int readNonBlocking(std::uint8_t* buffer, std::size_t capacity) = 0;

    virtual QByteArray path() const = 0;
    // The reason of the last failed call, for the log.
    virtual QString lastError() const = 0;

protected:
    HidDevice() = default;
};
