// Feeds arbitrary bytes to the USB reader's report handling and to the data-block decoder.
// The first byte picks what the delegate answers, the rest is cut into input reports, each
// preceded by its length byte, so short, long and odd reports all occur.

#include "PedometerDataDecoder.h"
#include "Reader.h"
#include "ReaderDelegate.h"

#include "SimulatedHidBackend.h"
#include "SystemLog.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
class AnsweringDelegate final : public ReaderDelegate {
public:
    explicit AnsweringDelegate(std::uint8_t mode) : m_mode(mode) {}

    void linkedToReader(Reader& reader, quint8, qint64 userId) override
    {
        if (m_mode & 1)
            reader.sendGetAllData();
        if (m_mode & 2)
            reader.sendSetUserID(qint32(userId * 7 - 3));
        if (m_mode & 4)
            reader.sendGetDeviceTime();
    }
    bool receivedAllData(const PedometerData& data, Reader& reader) override
    {
        // Six BCD digits of at most 165 each: anything else is a decoding fault.
        if (data.step() < 0 || data.step() > 165 * 10000 + 165 * 100 + 165)
            std::abort();
        if (!std::isfinite(data.mvpa60()))
            std::abort();
        reader.sendEndLink(m_mode & 8);
        return true;
    }
    bool receivedError(qint32 code, Reader&, qint64) override
    {
        if (code < 0 || code == 2 || code > 5)
            std::abort();
        return true;
    }
    bool receivedClockTime(const QDateTime&, Reader&) override { return true; }
    bool allDataProgress(double percent, Reader&, qint64) override
    {
        if (percent < 0 || percent > 100)
            std::abort();
        return true;
    }

private:
    std::uint8_t m_mode;
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        ConsoleOutput::setSink([](const QString&) {});
        SystemLog::setSink([](const QString&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;

    // The decoder on its own: any length, refused unless it is 48 bytes.
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto decoded = PedometerDataDecoder::initWithData(raw, 1, 1);
    if (decoded.has_value() != (size == 48))
        std::abort();
    if (size >= 48)
        (void)PedometerDataDecoder::initWithData(raw.left(48), qint64(size), std::uint8_t(size));

    SimulatedHidBackend bus;
    auto device = bus.plug("/dev/fuzz");
    device->setSilent(true);
    ReaderPtr reader = Reader::initWithDevice(bus.open("/dev/fuzz", nullptr));
    AnsweringDelegate delegate(data[0]);
    if (!(data[0] & 0x80))
        reader->setDelegate(&delegate);

    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at] % 40, size - at - 1);
        ++at;
        reader->processInput(data + at, int(length));
        at += length;
        if (reader->readAllBytesReceived() < 0 || reader->readAllBytesReceived() > 48)
            std::abort();
    }
    return 0;
}
