#pragma once

#include "PedometerData.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

// Builds a PedometerData from the two forms a reading arrives in: the 48-byte data block of
// a Zento pedometer (BCD numbers, two digits a byte, high nibble first) and the named values
// a VelkoReader gathers from a Velko pedometer's radio data.
class PedometerDataDecoder {
public:
    static constexpr int kBlockSize = 48;

    // The block with the user id and level the link reported. Nothing when the block is not
    // exactly 48 bytes: a short or long block is not a reading.
    static std::optional<PedometerData> initWithData(const QByteArray& block, qint64 userId,
                                                     quint8 spm);
    // Keys "epromDate" (text or date value, kept as it came), "steps", "spm", "mvpa",
    // "actTime", "mvpa60", "mvpa80" … "mvpa160"; a missing key gives 0 (no read time).
    // Numbers from the device are clamped to the 32-bit range before conversion and a
    // non-finite one reads as 0; the level keeps the low 8 bits of the number.
    static PedometerData initWithKYTData(const QVariantMap& values);

    // The block format.
    static quint8 bcdDecode(quint8 byte);
    // Six digits at index, index + 1, index + 2; 0 when the block is too short.
    static qint32 convertToInt(const QByteArray& block, int index);
    // Hours, minutes, seconds (BCD) and 1/128 s (plain) at index … index + 3, in seconds.
    static double convertToDouble(const QByteArray& block, int index);

    // The sample block.
    static quint8 bcdEncode(quint8 value);
    static void bcdEncodeInt(qint32 value, QByteArray& block, int index);
    static void bcdEncodeDouble(double seconds, QByteArray& block, int index);
    // Writes the sample reading (12345 steps, MVPA 4321 s, activity 1111 s, bands 80 s to
    // 160 s) into a block of at least 48 bytes.
    static void generateTestData(QByteArray& block);
};
