#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One HID interface as enumeration finds it. The path names the device for as long as it stays
// plugged in; a device that comes back may get another one.
struct HidDeviceInfo {
    QByteArray path;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    QString manufacturer;
    QString product;
};
