/*
 * Turns raw pedometer readings into PedometerData and can write a sample block in the same format.
 * A binary block is checked for its exact size, then read field by field at fixed offsets through
 * the BCD helpers. A map of named values is read key by key, with unusable numbers turned into 0.
 * The encoders mirror the decoders, and both sides check the block's bounds before touching it. No
 * state is kept between calls.
 */
#include "PedometerDataDecoder.h"

#include "Scheduler.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// A number from a device: NaN and infinities read as 0, the rest is clamped to 32 bits.
double clampedToInt32(double value)
{
    // This test must come before the clamp: std::clamp would turn an infinity into a limit, and
    // NaN would reach an integer conversion that is undefined for it.
    if (!std::isfinite(value))
        return 0;
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    return std::clamp(value, lo, hi);
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

double numberOf(const QVariantMap& values, const QString& key)
{
    const QVariant v = values.value(key);
    // A missing key and a value that does not convert, such as plain words, both end as 0.
    if (!v.isValid())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

bool inBlock(const QByteArray& block, int index, int length)
{
    // Subtracting from the size, rather than adding to the index, cannot overflow. In a 48-byte
    // block a 4-byte field may start at 44 at the latest.
    return index >= 0 && length >= 0 && index <= block.size() - length;
}

} // namespace

quint8 PedometerDataDecoder::bcdDecode(quint8 byte)
{
    // 0x45 gives 4 * 10 + 5 = 45. Nibbles above 9 are not rejected: 0x1F gives 25.
    return quint8((byte >> 4) * 10 + (byte & 0x0F));
}

qint32 PedometerDataDecoder::convertToInt(const QByteArray& block, int index)
{
    if (!inBlock(block, index, 3))
        return 0;
    const auto b = [&](int i) { return qint32(bcdDecode(quint8(block[index + i]))); };
    // Bytes 0x01 0x23 0x45 give 10000 + 2300 + 45 = 12345.
    return b(0) * 10000 + b(1) * 100 + b(2);
}

double PedometerDataDecoder::convertToDouble(const QByteArray& block, int index)
{
    if (!inBlock(block, index, 4))
        return 0;
    const auto b = [&](int i) { return qint32(bcdDecode(quint8(block[index + i]))); };
    const qint32 whole = b(0) * 3600 + b(1) * 60 + b(2);
    // One count is 7.8125 ms, so 64 adds half a second and 255 adds almost two.
    const double fraction = quint8(block[index + 3]) * 7.8125 / 1000.0;
    return double(whole) + fraction;
}

std::optional<PedometerData> PedometerDataDecoder::initWithData(const QByteArray& block,
                                                                qint64 userId, quint8 spm)
{
    if (block.size() != kBlockSize)
        return std::nullopt;
    PedometerData::Fields f;
    f.spm = spm;
    f.userID = userId;
    // Fields start four bytes apart, but the step count takes only three; byte 3 is not read.
    f.step = convertToInt(block, 0);
    f.mvpa = convertToDouble(block, 4);
    f.actTime = convertToDouble(block, 8);
    f.mvpa80 = convertToDouble(block, 12);
    f.mvpa90 = convertToDouble(block, 16);
    f.mvpa100 = convertToDouble(block, 20);
    f.mvpa110 = convertToDouble(block, 24);
    f.mvpa120 = convertToDouble(block, 28);
    f.mvpa130 = convertToDouble(block, 32);
    f.mvpa140 = convertToDouble(block, 36);
    f.mvpa150 = convertToDouble(block, 40);
    f.mvpa160 = convertToDouble(block, 44);
    // The block has no 60 band: it is what the activity time leaves over, negative when the
    // bands add up to more.
    f.mvpa60 = f.actTime
        - (f.mvpa80 + f.mvpa90 + f.mvpa100 + f.mvpa110 + f.mvpa120 + f.mvpa130 + f.mvpa140
           + f.mvpa150 + f.mvpa160);
    // The read time is the moment of decoding in local time, not a value from the block.
    f.readTime = QLocale::system().toString(Scheduler::shared().now().toLocalTime(),
                                            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return PedometerData(f);
}

PedometerData PedometerDataDecoder::initWithKYTData(const QVariantMap& values)
{
    PedometerData::Fields f;
    const QVariant epromDate = values.value(QStringLiteral("epromDate"));
    if (epromDate.typeId() == QMetaType::QDateTime)
        f.readTime = epromDate.toDateTime();
    else if (epromDate.typeId() == QMetaType::QString)
        f.readTime = epromDate.toString();
    f.step = qint32(std::trunc(clampedToInt32(numberOf(values, QStringLiteral("steps")))));
    // Masking a 64-bit integer gives a defined wrap: 300 becomes 44 and -1 becomes 255.
    f.spm = quint8(qint64(std::trunc(clampedToInt32(numberOf(values, QStringLiteral("spm"))))) & 0xFF);
    // Durations stay doubles, so they are not clamped. The 60 band has its own key here and is not
    // derived as in initWithData.
    f.mvpa = finiteOrZero(numberOf(values, QStringLiteral("mvpa")));
    f.actTime = finiteOrZero(numberOf(values, QStringLiteral("actTime")));
    f.mvpa60 = finiteOrZero(numberOf(values, QStringLiteral("mvpa60")));
    f.mvpa80 = finiteOrZero(numberOf(values, QStringLiteral("mvpa80")));
    f.mvpa90 = finiteOrZero(numberOf(values, QStringLiteral("mvpa90")));
    f.mvpa100 = finiteOrZero(numberOf(values, QStringLiteral("mvpa100")));
    f.mvpa110 = finiteOrZero(numberOf(values, QStringLiteral("mvpa110")));
    f.mvpa120 = finiteOrZero(numberOf(values, QStringLiteral("mvpa120")));
    f.mvpa130 = finiteOrZero(numberOf(values, QStringLiteral("mvpa130")));
    f.mvpa140 = finiteOrZero(numberOf(values, QStringLiteral("mvpa140")));
    f.mvpa150 = finiteOrZero(numberOf(values, QStringLiteral("mvpa150")));
    f.mvpa160 = finiteOrZero(numberOf(values, QStringLiteral("mvpa160")));
    return PedometerData(f);
}

quint8 PedometerDataDecoder::bcdEncode(quint8 value)
{
    // Holds for 0 to 99 only, so callers reduce their values first; 45 becomes 0x45.
    return quint8(((value / 10) << 4) | (value % 10));
}

void PedometerDataDecoder::bcdEncodeInt(qint32 value, QByteArray& block, int index)
{
    if (!inBlock(block, index, 3))
        return;
    // Digits above the sixth are dropped: 1234567 is stored as 234567.
    block[index] = char(bcdEncode(quint8((value / 10000) % 100)));
    block[index + 1] = char(bcdEncode(quint8((value % 10000) / 100)));
    block[index + 2] = char(bcdEncode(quint8(value % 100)));
}

void PedometerDataDecoder::bcdEncodeDouble(double seconds, QByteArray& block, int index)
{
    if (!inBlock(block, index, 3))
        return;
    // Negative and non-finite times are written as zero and fractions are cut off. 4321 becomes 1
    // h, 12 min, 1 s; the field's fourth byte keeps its old content.
    const qint64 whole = qint64(std::max(0.0, finiteOrZero(seconds)));
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole - hours * 3600) / 60;
    const qint64 rest = whole - hours * 3600 - minutes * 60;
    block[index] = char(bcdEncode(quint8(hours % 100)));
    block[index + 1] = char(bcdEncode(quint8(minutes)));
    block[index + 2] = char(bcdEncode(quint8(rest)));
}

void PedometerDataDecoder::generateTestData(QByteArray& block)
{
    if (block.size() < kBlockSize)
        block.resize(kBlockSize, '\0');
    bcdEncodeInt(12345, block, 0);
    bcdEncodeDouble(4321, block, 4);
    bcdEncodeDouble(1111, block, 8);
    // The nine bands add up to 1080 s, so with zero fraction bytes initWithData derives a 60 band
    // of 1111 - 1080 = 31 s.
    for (int band = 0; band < 9; ++band)
        bcdEncodeDouble(80 + 10 * band, block, 12 + 4 * band);
}
