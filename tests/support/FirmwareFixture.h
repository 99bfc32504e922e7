#pragma once

#include "ZipFixture.h"

#include <QByteArray>

// Firmware files as the program takes them, small enough to write in every test.
namespace FirmwareFixture {

// One Intel HEX line: length, address, type, data and the checksum that makes them add up to 0.
inline QByteArray hexRecord(quint8 type, quint16 address, const QByteArray& data)
{
    QByteArray record;
    record.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF)).append(char(type));
    record += data;
    quint8 sum = 0;
    for (const char byte : record)
        sum = quint8(sum + quint8(byte));
    record.append(char(quint8(0x100 - sum)));
    return ':' + record.toHex().toUpper() + "\r\n";
}

// Two data records and the end record.
inline QByteArray pedometerImage()
{
    return hexRecord(0, 0x0000, QByteArray::fromHex("0011223344556677")) +
           hexRecord(0, 0x0008, QByteArray::fromHex("8899AABBCCDDEEFF")) + hexRecord(1, 0, {});
}

// A folder and two files, one of them deflated, as the vendor's archives hold them.
inline QByteArray hubArchive()
{
    return ZipFixture::zip({ZipFixture::stored("firmware/", {}),
                            ZipFixture::stored("firmware/manifest.txt", "Zopp-N 5.4.34\n"),
                            ZipFixture::deflatedZeros("firmware/image.bin", 4096)});
}

} // namespace FirmwareFixture
