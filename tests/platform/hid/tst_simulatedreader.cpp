/*
 * Checks the simulated reader's protocol byte by byte. A test plugs a reader into a simulated bus,
 * opens a handle to it, places a pedometer, and exchanges 8-byte messages through send() and
 * take(). The placement itself queues a message, so tests that go on to a request take that one
 * away first. The last test uses the real hidapi layer, with no device expected.
 */
#include "HidapiBackend.h"
#include "SimulatedHidBackend.h"
#include "SimulatedReaderDevice.h"

#include <QtTest>

namespace {
// Takes int so that values such as 0xFF can be listed without a narrowing error.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// Takes one waiting message. An empty result stands for both no data and a failed read, so the
// unplug test reads the device directly.
QByteArray take(HidDevice& device)
{
    std::array<std::uint8_t, 256> buffer{};
    const int n = device.readNonBlocking(buffer.data(), buffer.size());
    return n > 0 ? QByteArray(reinterpret_cast<char*>(buffer.data()), n) : QByteArray();
}

void send(HidDevice& device, const QByteArray& message)
{
    // hidapi expects a report number in front of the data, 0 when the device does not number its
    // reports. An 8-byte message is thus written, and counted, as 9 bytes.
    const QByteArray report = QByteArray(1, '\0') + message;
    QCOMPARE(device.write(reinterpret_cast<const std::uint8_t*>(report.constData()), std::size_t(report.size())),
             int(report.size()));
}
}

// The simulated reader must speak the reader's side of the protocol faithfully, or the tests
// built on it prove nothing.
class SimulatedReaderTest : public QObject {
    Q_OBJECT
private slots:
    void placingAPedometerSendsLinkStatus();
    void readAllSendsSixteenCheckedMessagesAndDataEnd();
    void endLinkAnswersWithLinkEndAndClearsOnRequest();
    void parameterRepliesCarryAChecksum();
    void unpluggedHandlesFail();
    void refusedOpenGivesTheReason();
    void hidapiFindsNoReaderOfAnUnknownMaker();
};

void SimulatedReaderTest::placingAPedometerSendsLinkStatus()
{
    SimulatedHidBackend bus;
    auto reader = bus.plug("/dev/hidraw0");
    auto device = bus.open("/dev/hidraw0", nullptr);
    QVERIFY(device);
    QCOMPARE(take(*device), QByteArray());
    reader->placePedometer(123456, 7, QByteArray());
    // The user id travels as decimal digits, two to a byte: 123456 becomes 12 34 56 in
    // hexadecimal. The 7 before it is the device number.
    QCOMPARE(take(*device), bytes({0x00, 0x01, 0, 7, 0x12, 0x34, 0x56, 0}));
}

void SimulatedReaderTest::readAllSendsSixteenCheckedMessagesAndDataEnd()
{
    SimulatedHidBackend bus;
    auto reader = bus.plug("/dev/hidraw0");
    auto device = bus.open("/dev/hidraw0", nullptr);
    QByteArray block;
    // The largest value is 47 * 5 = 235, so the 48 bytes all differ and a lost or swapped piece
    // shows.
    for (int i = 0; i < 48; ++i)
        block.append(char(i * 5));
    reader->placePedometer(1, 1, block);
    take(*device);
    send(*device, bytes({0x05, 0x0D, 0x00, 0x00, 0x01, 0x00, 0x30, 0x00}));
    QByteArray collected;
    for (int i = 0; i < 16; ++i) {
        const QByteArray m = take(*device);
        QCOMPARE(quint8(m[1]), quint8(0x0D));
        // The third byte is the XOR of the three data bytes. The first message carries 0, 5 and
        // 10, which gives 15.
        QCOMPARE(quint8(m[2]), quint8(quint8(m[3]) ^ quint8(m[4]) ^ quint8(m[5])));
        collected += m.mid(3, 3);
    }
    // 16 messages of 3 bytes make up the whole block of 48.
    QCOMPARE(collected, block);
    QCOMPARE(quint8(take(*device)[0]), quint8(0xFF));
    // Nothing may follow the end message, or the next request would read a stale answer.
    QCOMPARE(reader->pendingInputCount(), 0);
}

void SimulatedReaderTest::endLinkAnswersWithLinkEndAndClearsOnRequest()
{
    SimulatedHidBackend bus;
    auto reader = bus.plug("/dev/hidraw0");
    auto device = bus.open("/dev/hidraw0", nullptr);
    reader->placePedometer(1, 1, QByteArray(48, '\x22'));
    take(*device);
    send(*device, bytes({0x02, 0x0F, 0x01, 0, 0, 0, 0, 0}));
    QCOMPARE(take(*device), bytes({0x02, 0x0F, 0x00, 0, 0, 0, 0, 0}));
    QCOMPARE(reader->lastEndLinkCleared(), std::optional<bool>(false));
    // With 0x01 in the third byte the link ends and the stored data stays; with 0x0E, as sent
    // below, it is cleared.
    QCOMPARE(reader->pedometerBlock(), QByteArray(48, '\x22'));
    // The chosen result is what the next answer carries in its third byte. It does not stop the
    // clearing.
    reader->setLinkEndResult(0xD0);
    send(*device, bytes({0x02, 0x0F, 0x0E, 0, 0, 0, 0, 0}));
    QCOMPARE(take(*device), bytes({0x02, 0x0F, 0xD0, 0, 0, 0, 0, 0}));
    QCOMPARE(reader->lastEndLinkCleared(), std::optional<bool>(true));
    QCOMPARE(reader->pedometerBlock(), QByteArray(48, '\0'));
}

void SimulatedReaderTest::parameterRepliesCarryAChecksum()
{
    SimulatedHidBackend bus;
    auto reader = bus.plug("/dev/hidraw0");
    auto device = bus.open("/dev/hidraw0", nullptr);
    reader->placePedometer(42, 3, QByteArray());
    take(*device);
    send(*device, bytes({0x05, 0x0B, 0xF4, 0x12, 0x34, 0x56, 0, 0}));
    // The answer repeats the data with its XOR in the third byte: 0x12 ^ 0x34 ^ 0x56 = 0x70.
    QCOMPARE(take(*device), bytes({0x05, 0x0B, 0x70, 0x12, 0x34, 0x56, 0, 0}));
    // The pedometer was placed with id 42, so the request has changed the stored id.
    QCOMPARE(reader->pedometerUserId(), qint64(123456));
    reader->setBadChecksumInReplies(true);
    send(*device, bytes({0x05, 0x0C, 0xF2, 0x01, 0, 0, 0, 0}));
    const QByteArray bad = take(*device);
    // The data is still right, device number 3; only the checksum is spoiled.
    QCOMPARE(quint8(bad[3]), quint8(3));
    QVERIFY(quint8(bad[2]) != quint8(quint8(bad[3]) ^ quint8(bad[4]) ^ quint8(bad[5])));
}

void SimulatedReaderTest::unpluggedHandlesFail()
{
    SimulatedHidBackend bus;
    bus.plug("/dev/hidraw0");
    auto device = bus.open("/dev/hidraw0", nullptr);
    QCOMPARE(bus.enumerate(0x1164, 0x451C).size(), 1);
    bus.unplug("/dev/hidraw0");
    QCOMPARE(bus.enumerate(0x1164, 0x451C).size(), 0);
    std::array<std::uint8_t, 8> buffer{};
    // An open handle outlives the device, but its calls now return -1. A 0 would look like a
    // reader with nothing to say.
    QCOMPARE(device->readNonBlocking(buffer.data(), buffer.size()), -1);
    QCOMPARE(device->write(buffer.data(), buffer.size()), -1);
    QVERIFY(!device->lastError().isEmpty());
}

void SimulatedReaderTest::refusedOpenGivesTheReason()
{
    SimulatedHidBackend bus;
    bus.plug("/dev/hidraw0");
    bus.refuseOpen("/dev/hidraw0", QStringLiteral("Permission denied"));
    QString reason;
    QVERIFY(!bus.open("/dev/hidraw0", &reason));
    // The text given to refuseOpen() must reach the caller unchanged.
    QCOMPARE(reason, QStringLiteral("Permission denied"));
    QVERIFY(!bus.open("/dev/hidraw5", &reason));
    QVERIFY(!reason.isEmpty());
}

void SimulatedReaderTest::hidapiFindsNoReaderOfAnUnknownMaker()
{
    // The real layer must start and enumerate without devices and without a crash, also where
    // there is no hidraw at all.
    HidapiBackend backend;
    // Skipping keeps a machine on which hidapi cannot start from counting as a failure.
    if (!backend.initialize())
        QSKIP("hidapi cannot start on this machine");
    QVERIFY(backend.enumerate(0xFFFE, 0xFFFE).isEmpty());
    QString reason;
    QVERIFY(!backend.open("/dev/hidraw-that-is-not-there", &reason));
    QVERIFY(!reason.isEmpty());
}

QTEST_GUILESS_MAIN(SimulatedReaderTest)
#include "tst_simulatedreader.moc"
