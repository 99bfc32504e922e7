/*
 * Lists HID devices through hidapi and turns a chosen path into an open HidapiDevice. Listing and
 * opening both start the library on demand through initialize(), so a caller need not do it first.
 * Strings and paths are copied out of hidapi's memory, so the results outlive the enumeration
 * list.
 */
#include "HidapiBackend.h"

#include "HidapiDevice.h"

#include <hidapi.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {
QString wide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// Frees an enumeration list however the loop over it ends.
struct EnumerationList {
    hid_device_info* head;
    ~EnumerationList() { hid_free_enumeration(head); }
};
}

HidapiBackend::~HidapiBackend()
{
    // hid_exit() is called just when hid_init() succeeded here, so a backend that was never used
    // leaves the library alone.
    if (m_initialized)
        hid_exit();
}

bool HidapiBackend::initialize()
{
    // A failed start is not remembered: the next call tries hid_init() again, while a successful
    // one is not repeated.
    if (!m_initialized)
        m_initialized = hid_init() == 0;
    return m_initialized;
}

QList<HidDeviceInfo> HidapiBackend::enumerate(quint16 vendorId, quint16 productId)
{
    QList<HidDeviceInfo> found;
    if (!initialize())
        return found;
    // hidapi takes an id of 0 as a match for any vendor or product.
    EnumerationList list{hid_enumerate(vendorId, productId)};
    for (const hid_device_info* info = list.head; info; info = info->next) {
        // An entry without a path could not be opened later, so it is left out.
        if (!info->path)
            continue;
        HidDeviceInfo entry;
        entry.path = QByteArray(info->path);
        entry.vendorId = info->vendor_id;
        entry.productId = info->product_id;
        entry.serialNumber = wide(info->serial_number);
        entry.manufacturer = wide(info->manufacturer_string);
        entry.product = wide(info->product_string);
        found.append(entry);
    }
    return found;
}

std::unique_ptr<HidDevice> HidapiBackend::open(const QByteArray& path, QString* error)
{
    if (!initialize()) {
        if (error)
            *error = QStringLiteral("the HID layer could not be started");
        return nullptr;
    }
    // hidraw cannot seize a device: an ordinary open is the closest to exclusive use here.
    errno = 0;
    hid_device* handle = hid_open_path(path.constData());
    if (!handle) {
        if (error) {
            // Saved before anything else, since the calls below may change errno.
            const int code = errno;
            // There is no handle to ask, so hidapi is asked for its error with a null one.
            QString reason = wide(hid_error(nullptr));
            if (code != 0) {
                const QString system = QString::fromLocal8Bit(std::strerror(code));
                // The system's text is added in brackets unless hidapi's already contains it:
                // "open failed" with EACCES becomes "open failed (Permission denied)".
                if (reason.isEmpty())
                    reason = system;
                else if (!reason.contains(system))
                    reason += QStringLiteral(" (") + system + QStringLiteral(")");
            }
            *error = reason.isEmpty() ? QStringLiteral("unknown reason") : reason;
        }
        return nullptr;
    }
    // The handle now belongs to the device object, which closes it.
    return std::make_unique<HidapiDevice>(handle, path);
}
