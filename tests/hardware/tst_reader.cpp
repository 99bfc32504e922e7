/*
 * Checks the HID protocol of the reader: the bytes of each message it sends, and what it does with
 * each report that comes in. A test either hands a report straight to processInput(), or lets the
 * simulated device answer and passes its queued reports on with drain(). The recording delegate
 * notes each call as a line of text, and the device keeps the messages sent to it, so both sides
 * can be compared. Tests often silence the device and clear its output at a chosen point, so that
 * just the reader's next messages remain.
 */
#include "RecordingReaderDelegate.h"
#include "Reader.h"

#include "PedometerDataDecoder.h"

#include "SimulatedHidBackend.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <memory>

namespace {
// Lets a message be written as a list of numbers; each is narrowed to one byte, so 0xF4 needs no
// cast.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

// One reader on a simulated device, with the greeting already cleared away.
struct Bench {
    TestEnvironment env;
    SimulatedHidBackend bus;
    // Members are built from top to bottom, so the device is plugged in before the constructor
    // opens its path.
    std::shared_ptr<SimulatedReader> device = bus.plug("/dev/hidraw7");
    ReaderPtr reader;
    RecordingReaderDelegate delegate;

    Bench()
    {
        reader = Reader::initWithDevice(bus.open("/dev/hidraw7", nullptr));
        // Opening has already sent the ready message. It is cleared here so that tests compare
        // just what they cause themselves.
        device->clearOutput();
        reader->setDelegate(&delegate);
    }
    // Hands the reader everything the device has to say, as the 10 ms poll would.
    void drain()
    {
        // The limit of 100 ends the loop if reports keep coming. A failing QVERIFY leaves drain()
        // alone, so the calling test runs on.
        for (int i = 0; i < 100 && device->pendingInputCount() > 0; ++i)
            QVERIFY(reader->pollInput());
    }
    // Goes past the device queue, so a test can feed in reports that the simulated device would
    // not produce.
    void input(const QByteArray& report)
    {
        reader->processInput(reinterpret_cast<const quint8*>(report.constData()), int(report.size()));
    }
};
}

class ReaderTest : public QObject {
    Q_OBJECT
private slots:
    void openingSendsReadyWithoutRecordingARequest();
    void noDeviceGivesNoReader();
    void outputMessages_data();
    void outputMessages();
    void bcdHelpers_data();
    void bcdHelpers();
    void checksum_data();
    void checksum();
    void setUserIdOutsideSixDigitsIsRefused_data();
    void setUserIdOutsideSixDigitsIsRefused();
    void dispatch_data();
    void dispatch();
    void linkStatusWithoutDelegateEndsTheLink();
    void destroyedDelegateIsNotCalled();
    void parameterRepliesThroughTheDevice_data();
    void parameterRepliesThroughTheDevice();
    void clockReplyBuildsTodaysDate();
    void badChecksumReplyEndsLinkAndReportsError();
    void replyWithoutOutstandingRequestIsError4();
    void unimplementedOptionalCallsChangeNothing();
    void blockCollection_data();
    void blockCollection();
    void fullReadOfTheSampleBlock();
    void blockWithoutTakerEndsTheLink();
    void progressIsReportedPerMessage();
    void shortReportsAreZeroFilled();
};

void ReaderTest::openingSendsReadyWithoutRecordingARequest()
{
    TestEnvironment env;
    SimulatedHidBackend bus;
    auto device = bus.plug("/dev/hidraw0");
    ReaderPtr reader = Reader::initWithDevice(bus.open("/dev/hidraw0", nullptr));
    QVERIFY(reader);
    // Outgoing messages have nine bytes: the HID report number 0 and then eight message bytes.
    // Reports coming in have no such leading byte.
    QCOMPARE(device->outputReports(), QList<QByteArray>{bytes({0, 0x01, 0x01, 0, 0, 0, 0, 0, 0})});
    // The ready message asks for no parameter, so a parameter reply that came now would be
    // unexpected.
    QCOMPARE(reader->lastRequest(), quint8(0));
    QCOMPARE(reader->devicePath(), QByteArray("/dev/hidraw0"));
}

void ReaderTest::noDeviceGivesNoReader()
{
    QVERIFY(!Reader::initWithDevice(nullptr));
}

void ReaderTest::outputMessages_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("lastRequest");

    QTest::newRow("end link keep") << 0 << bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0}) << 0;
    QTest::newRow("end link clear") << 1 << bytes({0, 0x02, 0x0F, 0x0E, 0, 0, 0, 0, 0}) << 0;
    // Byte 2 tells the kind of parameter message, 0x0C to read and 0x0B to write, and byte 3 names
    // the parameter. That same code becomes lastRequest, by which the reply is understood later.
    QTest::newRow("get user id") << 2 << bytes({0, 0x05, 0x0C, 0xF4, 0x03, 0, 0, 0, 0}) << 0xF4;
    // Numbers go out as three BCD bytes, two digits each, so 123456 becomes 12 34 56.
    QTest::newRow("set user id 123456") << 3 << bytes({0, 0x05, 0x0B, 0xF4, 0x12, 0x34, 0x56, 0, 0}) << 0xF4;
    QTest::newRow("get machine id") << 4 << bytes({0, 0x05, 0x0C, 0xFA, 0x03, 0, 0, 0, 0}) << 0xFA;
    QTest::newRow("set machine id 7") << 5 << bytes({0, 0x05, 0x0B, 0xFA, 0x00, 0x00, 0x07, 0, 0}) << 0xFA;
    QTest::newRow("get spm") << 6 << bytes({0, 0x05, 0x0C, 0xF2, 0x01, 0, 0, 0, 0}) << 0xF2;
    // Unlike the other values, the spm is not BCD: 42 goes out as 0x2A and not as 0x42.
    QTest::newRow("set spm 42 as plain byte") << 7 << bytes({0, 0x05, 0x0B, 0xF2, 42, 0, 0, 0, 0}) << 0xF2;
    QTest::newRow("get clock") << 8 << bytes({0, 0x05, 0x0C, 0x3A, 0x03, 0, 0, 0, 0}) << 0x3A;
    QTest::newRow("set clock 13:47:09") << 9 << bytes({0, 0x05, 0x0B, 0x3A, 0x13, 0x47, 0x09, 0, 0}) << 0x3A;
    // Reading the data block is no parameter request, so it sets lastRequest back to 0.
    QTest::newRow("read all data") << 10 << bytes({0, 0x05, 0x0D, 0x00, 0x00, 0x01, 0x00, 0x30, 0x00}) << 0;
}

void ReaderTest::outputMessages()
{
    QFETCH(int, which);
    QFETCH(QByteArray, report);
    QFETCH(int, lastRequest);
    Bench bench;
    // With a silent device no reply can come in between and disturb the output or the request on
    // record.
    bench.device->setSilent(true);
    // A request on record beforehand shows that every message sets it afresh.
    bench.reader->sendGetUserID();
    bench.device->clearOutput();
    Reader& r = *bench.reader;
    switch (which) {
    case 0: r.sendEndLink(false); break;
    case 1: r.sendEndLink(true); break;
    case 2: r.sendGetUserID(); break;
    case 3: QVERIFY(r.sendSetUserID(123456)); break;
    case 4: r.sendGetMachineID(); break;
    case 5: QVERIFY(r.sendSetMachineID(7)); break;
    case 6: r.sendGetDeviceSPM(); break;
    case 7: r.sendSetDeviceSPM(42); break;
    case 8: r.sendGetDeviceTime(); break;
    case 9: r.sendSetDeviceTime(QDateTime(QDate(2015, 3, 9), QTime(13, 47, 9))); break;
    case 10: r.sendGetAllData(); break;
    }
    // Comparing the whole list also proves that one call sends exactly one message.
    QCOMPARE(bench.device->outputReports(), QList<QByteArray>{report});
    QCOMPARE(int(r.lastRequest()), lastRequest);
}

void ReaderTest::bcdHelpers_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("decoded");
    QTest::newRow("0x00") << 0x00 << 0;
    QTest::newRow("0x59") << 0x59 << 59;
    QTest::newRow("0x99") << 0x99 << 99;
    QTest::newRow("0x1A is not rejected") << 0x1A << 20;
    QTest::newRow("0xFF gives 165") << 0xFF << 165;
}

void ReaderTest::bcdHelpers()
{
    QFETCH(int, byte);
    QFETCH(int, decoded);
    QCOMPARE(int(Reader::bcdDecode(quint8(byte))), decoded);
    // Just bytes made of two decimal digits survive the way back: 0x1A decodes to 20, which
    // encodes to 0x20.
    if (decoded <= 99 && (byte & 0x0F) <= 9)
        QCOMPARE(int(Reader::bcdEncode(quint8(decoded))), byte);

    quint8 six[3];
    Reader::bcdEncodeInt(123456, six);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(six), 3), bytes({0x12, 0x34, 0x56}));
    QCOMPARE(Reader::getIntFromBCD(six), 123456);
    Reader::bcdEncodeInt(999999, six);
    QCOMPARE(Reader::getIntFromBCD(six), 999999);
    const quint8 ff[3] = {0xFF, 0xFF, 0xFF};
    // Invalid digits are not rejected here either: 1650000 + 16500 + 165 = 1666665, more than six
    // digits can hold.
    QCOMPARE(Reader::getIntFromBCD(ff), 165 * 10000 + 165 * 100 + 165);
}

void ReaderTest::checksum_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("good");
    // Byte 2 is the exclusive or of bytes 3 to 5: 0x12 ^ 0x34 = 0x26, and 0x26 ^ 0x56 = 0x70.
    QTest::newRow("0x12 0x34 0x56 with 0x70") << bytes({5, 0x0D, 0x70, 0x12, 0x34, 0x56}) << true;
    QTest::newRow("0x12 0x34 0x56 with 0x71") << bytes({5, 0x0D, 0x71, 0x12, 0x34, 0x56}) << false;
    // A message of zeros passes, so the checksum cannot tell an empty message from a real zero.
    QTest::newRow("all zero") << bytes({5, 0x0D, 0, 0, 0, 0}) << true;
    QTest::newRow("single byte") << bytes({5, 0x0D, 0xA5, 0, 0xA5, 0}) << true;
}

void ReaderTest::checksum()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, good);
    QCOMPARE(Reader::testCheckSumInMsg(reinterpret_cast<const quint8*>(message.constData())), good);
}

void ReaderTest::setUserIdOutsideSixDigitsIsRefused_data()
{
    QTest::addColumn<int>("userId");
    // Three BCD bytes hold at most 999999, so this is the first number too large.
    QTest::newRow("1000000") << 1000000;
    QTest::newRow("negative") << -1;
}

void ReaderTest::setUserIdOutsideSixDigitsIsRefused()
{
    QFETCH(int, userId);
    Bench bench;
    bench.device->setSilent(true);
    // A refusal is more than a false result: the reader also ends the link, so a caller cannot
    // simply try again with another number.
    QVERIFY(!bench.reader->sendSetUserID(userId));
    // Only the end of the link goes out, keeping the data; no number is written.
    QCOMPARE(bench.device->outputReports(), QList<QByteArray>{bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0})});
    QVERIFY(bench.env.consoleLines.join('\n').contains(QStringLiteral("does not fit")));
}

void ReaderTest::dispatch_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<QByteArray>>("sent");

    const QByteArray endKeep = bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0});
    const QByteArray ready = bytes({0, 0x01, 0x01, 0, 0, 0, 0, 0, 0});

    // Byte 0 is looked at first. With 0x01 in byte 1 this would otherwise pass as a link status.
    QTest::newRow("0xEE ends the link quietly") << bytes({0xEE, 0x01, 0, 0, 0, 0, 0, 0})
                                                << QStringList() << QList<QByteArray>{endKeep};
    QTest::newRow("0xFF is data end before byte 1 is looked at")
        << bytes({0xFF, 0x01, 0, 0, 0, 0, 0, 0}) << QStringList{"error 3 user=0"} << QList<QByteArray>{ready};
    // A link status carries the spm as a plain byte 3 and the user number as BCD in bytes 4 to 6.
    QTest::newRow("link status, byte 1 = 0") << bytes({0x00, 0x00, 0, 7, 0x12, 0x34, 0x56, 0})
                                            << QStringList{"linked spm=7 user=123456"} << QList<QByteArray>{};
    QTest::newRow("link status, byte 1 = 1") << bytes({0x04, 0x01, 0, 3, 0x00, 0x00, 0x42, 0})
                                            << QStringList{"linked spm=3 user=42"} << QList<QByteArray>{};
    QTest::newRow("link status with byte 0 = 1 is ignored") << bytes({0x01, 0x01, 0, 3, 0, 0, 0x42, 0})
                                                            << QStringList() << QList<QByteArray>{};
    QTest::newRow("link status with byte 0 = 2 is ignored") << bytes({0x02, 0x00, 0, 3, 0, 0, 0x42, 0})
                                                            << QStringList() << QList<QByteArray>{};
    // With no request on record the reader cannot tell which parameter the reply belongs to. It
    // reports error 4 and goes back to ready.
    QTest::newRow("parameter reply 0x0B without request") << bytes({0x05, 0x0B, 0, 0, 0, 0, 0, 0})
                                                          << QStringList{"error 4 user=0"} << QList<QByteArray>{ready};
    QTest::newRow("parameter reply 0x0C without request") << bytes({0x05, 0x0C, 0, 0, 0, 0, 0, 0})
                                                          << QStringList{"error 4 user=0"} << QList<QByteArray>{ready};
    // The checksum 0x70 is right, so the three bytes are taken: 3 of 48 is 6.25 percent. Data
    // messages are not answered.
    QTest::newRow("data message") << bytes({0x05, 0x0D, 0x70, 0x12, 0x34, 0x56, 0, 0})
                                  << QStringList{"progress 6.25 user=0"} << QList<QByteArray>{};
    // Each of the link ends tried here is answered with ready, whether it is normal or an error,
    // so the next pedometer can link.
    QTest::newRow("link end normal") << bytes({0x02, 0x0F, 0x00, 0, 0, 0, 0, 0}) << QStringList()
                                     << QList<QByteArray>{ready};
    QTest::newRow("link end 0xD0 is error 0") << bytes({0x02, 0x0F, 0xD0, 0, 0, 0, 0, 0})
                                              << QStringList{"error 0 user=0"} << QList<QByteArray>{ready};
    QTest::newRow("link end 0x0D is error 1") << bytes({0x02, 0x0F, 0x0D, 0, 0, 0, 0, 0})
                                              << QStringList{"error 1 user=0"} << QList<QByteArray>{ready};
    QTest::newRow("unknown command is ignored") << bytes({0x05, 0x22, 0, 0, 0, 0, 0, 0}) << QStringList()
                                                << QList<QByteArray>{};
}

void ReaderTest::dispatch()
{
    QFETCH(QByteArray, report);
    QFETCH(QStringList, calls);
    QFETCH(QList<QByteArray>, sent);
    Bench bench;
    // Set after the bench has opened the reader, so that the messages sent in answer to the report
    // are recorded but not replied to.
    bench.device->setSilent(true);
    bench.input(report);
    QCOMPARE(bench.delegate.calls, calls);
    QCOMPARE(bench.device->outputReports(), sent);
}

void ReaderTest::linkStatusWithoutDelegateEndsTheLink()
{
    Bench bench;
    bench.reader->setDelegate(nullptr);
    bench.device->setSilent(true);
    bench.input(bytes({0x00, 0x01, 0, 5, 0x00, 0x01, 0x23, 0}));
    // With nobody to take over the link, the reader ends it itself and keeps the pedometer's data.
    QCOMPARE(bench.device->outputReports(), QList<QByteArray>{bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0})});
    // The user number and spm are stored even though no one was told: 00 01 23 reads as 123.
    QCOMPARE(bench.reader->currentUserID(), qint64(123));
    QCOMPARE(bench.reader->currentSPM(), quint8(5));
}

void ReaderTest::destroyedDelegateIsNotCalled()
{
    Bench bench;
    auto gone = std::make_unique<RecordingReaderDelegate>();
    bench.reader->setDelegate(gone.get());
    gone.reset();
    // The reader notices that the delegate is gone and gives null instead of a stale pointer.
    // After that it acts as if none had been set.
    QCOMPARE(bench.reader->delegate(), nullptr);
    bench.device->setSilent(true);
    bench.input(bytes({0x00, 0x01, 0, 5, 0x00, 0x01, 0x23, 0}));
    QCOMPARE(bench.device->outputReports(), QList<QByteArray>{bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0})});
}

void ReaderTest::parameterRepliesThroughTheDevice_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("call");
    QTest::newRow("get user id") << 0 << "userId 4321";
    QTest::newRow("set user id") << 1 << "userId 199999";
    QTest::newRow("get spm") << 2 << "spm 6";
    QTest::newRow("set machine id") << 3 << "machineId 77";
    QTest::newRow("set spm") << 4 << "spm 9";
}

void ReaderTest::parameterRepliesThroughTheDevice()
{
    QFETCH(int, which);
    QFETCH(QString, call);
    Bench bench;
    bench.device->placePedometer(4321, 6, QByteArray());
    // Takes in the link status first, so that the pedometer is linked before a parameter is asked
    // for.
    bench.drain();
    switch (which) {
    case 0: bench.reader->sendGetUserID(); break;
    case 1: QVERIFY(bench.reader->sendSetUserID(199999)); break;
    case 2: bench.reader->sendGetDeviceSPM(); break;
    case 3: QVERIFY(bench.reader->sendSetMachineID(77)); break;
    case 4: bench.reader->sendSetDeviceSPM(9); break;
    }
    bench.drain();
    // Reading and writing a parameter end in the same delegate call, because a write is answered
    // with the value as well.
    QCOMPARE(bench.delegate.calls, (QStringList{"linked spm=6 user=4321", call}));
    if (which == 1)
        QCOMPARE(bench.device->pedometerUserId(), qint64(199999));
}

void ReaderTest::clockReplyBuildsTodaysDate()
{
    Bench bench;
    bench.device->setClock(QTime(8, 5, 59));
    bench.reader->sendGetDeviceTime();
    bench.drain();
    QCOMPARE(bench.delegate.calls, QStringList{"clock 08:05:59"});
    QVERIFY(bench.delegate.lastClock);
    // The reply holds just the time of day; the reader adds the current date, in local time.
    QCOMPARE(bench.delegate.lastClock->date(), bench.env.scheduler.now().toLocalTime().date());
}

void ReaderTest::badChecksumReplyEndsLinkAndReportsError()
{
    Bench bench;
    bench.device->placePedometer(12, 1, QByteArray());
    bench.drain();
    // Must come before the request, because the simulated device builds its reply while the
    // request is being sent.
    bench.device->setBadChecksumInReplies(true);
    QVERIFY(bench.reader->sendSetUserID(55));
    // The bad reply is already queued at this point. Silencing and clearing now leaves the
    // reader's reaction as the single message on record.
    bench.device->setSilent(true);
    bench.device->clearOutput();
    bench.drain();
    // The wrong value is dropped: there is an error 5 but no call with a user number to go with
    // it.
    QCOMPARE(bench.delegate.calls, (QStringList{"linked spm=1 user=12", "error 5 user=12"}));
    QCOMPARE(bench.device->outputReports(), QList<QByteArray>{bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0})});
}

void ReaderTest::replyWithoutOutstandingRequestIsError4()
{
    Bench bench;
    bench.device->setSilent(true);
    bench.reader->sendGetAllData();
    // Asking for the data block has cleared the request, so a parameter reply now counts as
    // unexpected, even with a good checksum.
    QCOMPARE(bench.reader->lastRequest(), quint8(0));
    bench.device->clearOutput();
    bench.input(SimulatedReader::withChecksum(0x05, 0x0C, bytes({0x00, 0x00, 0x01})));
    QCOMPARE(bench.delegate.calls, QStringList{"error 4 user=0"});
    QCOMPARE(bench.device->outputReports(), QList<QByteArray>{bytes({0, 0x01, 0x01, 0, 0, 0, 0, 0, 0})});
}

void ReaderTest::unimplementedOptionalCallsChangeNothing()
{
    Bench bench;
    // The delegate now acts as if it lacked the optional calls. The reader has to skip them
    // without an error and without ending the link.
    bench.delegate.implementsOptional = false;
    bench.device->placePedometer(12, 1, QByteArray(48, '\x11'));
    bench.drain();
    bench.reader->sendGetUserID();
    bench.drain();
    QCOMPARE(bench.delegate.calls, QStringList{"linked spm=1 user=12"});
}

void ReaderTest::blockCollection_data()
{
    QTest::addColumn<int>("messages");
    // Index of the message that gets a wrong checksum, counted from 0; -1 spoils none.
    QTest::addColumn<int>("badIndex");
    QTest::addColumn<int>("collected");
    QTest::addColumn<bool>("error3");
    QTest::newRow("data end before any message") << 0 << -1 << 0 << true;
    QTest::newRow("after 15 good messages") << 15 << -1 << 45 << true;
    // A spoiled message leaves no gap to fill later: 15 good messages give 45 bytes, the block
    // stays short and ends in error 3.
    QTest::newRow("one bad checksum is dropped") << 16 << 4 << 45 << true;
    QTest::newRow("sixteen fill the block") << 16 << -1 << 48 << false;
    // 17 * 3 = 51 bytes would overrun the block of 48, so the last message must not be stored.
    QTest::newRow("a seventeenth is dropped") << 17 << -1 << 48 << false;
}

void ReaderTest::blockCollection()
{
    QFETCH(int, messages);
    QFETCH(int, badIndex);
    QFETCH(int, collected);
    QFETCH(bool, error3);
    Bench bench;
    QByteArray block;
    // Each byte holds its own index, so a message stored in the wrong place would change the
    // decoded values.
    for (int i = 0; i < 48; ++i)
        block.append(char(i));
    bench.device->placePedometer(77, 2, block);
    bench.device->setDataMessageCount(messages);
    bench.device->setBadChecksumInDataMessage(badIndex);
    bench.drain();
    bench.reader->sendGetAllData();
    // Count what arrived before data end by stopping the reader short of it.
    int seen = 0;
    std::array<quint8, 256> report{};
    // The last report in the queue is the data end. Stopping before it lets the byte count be
    // checked while the block is still being collected.
    while (bench.device->pendingInputCount() > 1) {
        const int n = bench.device->takeInput(report.data(), report.size());
        bench.reader->processInput(report.data(), n);
        ++seen;
    }
    QCOMPARE(bench.reader->readAllBytesReceived(), collected);
    bench.device->clearOutput();
    // Now the data end comes in, and the reader decides between handing on the block and error 3.
    bench.drain();
    const bool sawError3 = bench.delegate.calls.contains(QStringLiteral("error 3 user=77"));
    QCOMPARE(sawError3, error3);
    if (error3) {
        // After an incomplete block the reader goes back to ready by itself.
        QCOMPARE(bench.device->outputReports().first(), bytes({0, 0x01, 0x01, 0, 0, 0, 0, 0, 0}));
        QVERIFY(!bench.delegate.lastData);
    } else {
        // The delegate took the block and ends the link itself: the reader sends nothing.
        QVERIFY(bench.device->outputReports().isEmpty());
        QVERIFY(bench.delegate.lastData);
        // Bytes 0-2 of the block are 0x00 0x01 0x02, and stay so when a seventeenth message came.
        QCOMPARE(bench.delegate.lastData->step(), 102);
        // The last time field, bytes 44-47 (0x2C 0x2D 0x2E read as BCD, 47 as 1/128 s).
        QCOMPARE(bench.delegate.lastData->mvpa160(), 32 * 3600 + 33 * 60 + 34 + 47 * 7.8125 / 1000);
    }
}

void ReaderTest::fullReadOfTheSampleBlock()
{
    Bench bench;
    QByteArray block(48, '\0');
    PedometerDataDecoder::generateTestData(block);
    bench.device->placePedometer(4321, 5, block);
    // Asks for the data from inside the link callback, as a real user of the reader can. The
    // replies join the queue, so the single drain() below runs through the whole exchange.
    bench.delegate.onLink = [](Reader& reader, quint8, qint64) { reader.sendGetAllData(); };
    bench.drain();
    QVERIFY(bench.delegate.lastData);
    const PedometerData& data = *bench.delegate.lastData;
    QCOMPARE(data.userID(), qint64(4321));
    QCOMPARE(data.spm(), quint8(5));
    QCOMPARE(data.step(), 12345);
    QCOMPARE(data.mvpa(), 4321.0);
    QCOMPARE(data.actTime(), 1111.0);
    QCOMPARE(data.mvpa80(), 80.0);
    QCOMPARE(data.mvpa120(), 120.0);
    QCOMPARE(data.mvpa160(), 160.0);
    // Worked out by the decoder from the other times: 1111 - 1080 = 31.
    QCOMPARE(data.mvpa60(), 31.0);
    QVERIFY(data.readTimeIsText());
    QCOMPARE(bench.delegate.calls.filter("data").size(), 1);

    // A repeated data end does not hand the block on again.
    bench.input(bytes({0xFF, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(bench.delegate.calls.filter("data").size(), 1);
    // The block was used up by the first data end, so the second finds nothing complete and counts
    // as error 3.
    QCOMPARE(bench.delegate.calls.last(), QStringLiteral("error 3 user=4321"));
}

void ReaderTest::blockWithoutTakerEndsTheLink()
{
    Bench bench;
    // The delegate does not take the block, so ending the link falls to the reader; otherwise the
    // pedometer would stay linked.
    bench.delegate.implementsOptional = false;
    bench.device->placePedometer(8, 1, QByteArray(48, '\x11'));
    bench.drain();
    bench.reader->sendGetAllData();
    // The data messages were queued by the request above and still arrive; just the answers to
    // later messages are held back.
    bench.device->setSilent(true);
    bench.device->clearOutput();
    bench.drain();
    QCOMPARE(bench.device->outputReports(), QList<QByteArray>{bytes({0, 0x02, 0x0F, 0x01, 0, 0, 0, 0, 0})});
}

void ReaderTest::progressIsReportedPerMessage()
{
    Bench bench;
    bench.device->placePedometer(5, 2, QByteArray(48, '\x01'));
    bench.drain();
    bench.reader->sendGetAllData();
    bench.drain();
    const QStringList progress = bench.delegate.calls.filter(QStringLiteral("progress"));
    // 48 bytes at 3 per message make 16 reports, from 3/48 = 6.25 percent up to 48/48 = 100.
    QCOMPARE(progress.size(), 16);
    QCOMPARE(progress.first(), QStringLiteral("progress 6.25 user=5"));
    QCOMPARE(progress.last(), QStringLiteral("progress 100 user=5"));
}

void ReaderTest::shortReportsAreZeroFilled()
{
    Bench bench;
    bench.device->setSilent(true);
    // A long report first leaves bytes behind that a short one must not reuse.
    bench.input(bytes({0x00, 0x01, 0, 9, 0x99, 0x99, 0x99, 0}));
    // Two bytes are enough to be seen as a link status. The missing ones must read as 0 and not as
    // the 9 and 999999 of the report before.
    bench.input(bytes({0x00, 0x01}));
    QCOMPARE(bench.delegate.calls.last(), QStringLiteral("linked spm=0 user=0"));
}

// The reader needs an application object but no windows, so the main function without a GUI is
// enough.
QTEST_GUILESS_MAIN(ReaderTest)
#include "tst_reader.moc"
