/*
 * Passes reads and writes to one hidapi handle, which it takes over on construction and closes on
 * destruction. With a null handle the calls fail with -1 instead of reaching hidapi.
 */
#include "HidapiDevice.h"

#include <hidapi.h>

HidapiDevice::HidapiDevice(hid_device_* handle, QByteArray path)
    : m_handle(handle), m_path(std::move(path))
{
    if (m_handle)
        hid_set_nonblocking(m_handle, 1);
}

HidapiDevice::~HidapiDevice()
{
    if (m_handle)
        hid_close(m_handle);
}

int HidapiDevice::write(const std::uint8_t* data, std::size_t length)
{
    if (!m_handle)
        return -1;
    return hid_write(m_handle, data, length);
}

int HidapiDevice::readNonBlocking(std::uint8_t* buffer, std::size_t capacity)
{
    if (!m_handle)
        return -1;
    // A timeout of 0 returns at once with 0 when no report is waiting.
    return hid_read_timeout(m_handle, buffer, capacity, 0);
}

QString HidapiDevice::lastError() const
{
    if (!m_handle)
        return QStringLiteral("device not open");
    const wchar_t* text = hid_error(m_handle);
    return text ? QString::fromWCharArray(text) : QString();
}
