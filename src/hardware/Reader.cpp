/*
 * Talks to a USB reader in 8-byte messages and turns its input reports into delegate calls.
 * pollInput fetches the reports and processInput routes each by its first two bytes. A link report
 * stores the pedometer's number and SPM, which a later data block is decoded with. Replies to get
 * and set commands do not name their parameter, so sendMessage remembers the latest one, and a
 * request should wait for the reply to the one before. Without a live delegate, link reports and
 * replies are answered by ending the link.
 */
#include "Reader.h"

#include "PedometerDataDecoder.h"
#include "Scheduler.h"
#include "VarnixLogger.h"

#include <algorithm>
#include <cstring>

namespace {
// These values serve both ways: byte 1 of an outgoing message, and byte 1 of the input report that
// processInput switches on.
constexpr quint8 commandSet = 0x0B;
constexpr quint8 commandGet = 0x0C;
constexpr quint8 commandReadAll = 0x0D;
constexpr quint8 commandEndLink = 0x0F;

constexpr quint8 parameterUserId = 0xF4;
constexpr quint8 parameterMachineId = 0xFA;
constexpr quint8 parameterSpm = 0xF2;
constexpr quint8 parameterClock = 0x3A;

constexpr qint32 largestSixDigits = 999999;
}

std::shared_ptr<Reader> Reader::initWithDevice(std::unique_ptr<HidDevice> device)
{
    if (!device)
        return nullptr;
    return std::make_shared<Reader>(std::move(device));
}

Reader::Reader(std::unique_ptr<HidDevice> device) : m_device(std::move(device))
{
    if (m_device)
        m_path = m_device->path();
    // The greeting goes out directly, so no request is on record yet.
    sendReady();
}

Reader::~Reader() = default;

ReaderDelegate* Reader::delegate() const
{
    // The raw pointer is handed out only while the delegate's lifetime token exists, so a
    // destroyed delegate reads as null. Callers have to test the result.
    return m_delegateLifetime.expired() ? nullptr : m_delegate;
}

void Reader::setDelegate(ReaderDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateLifetime = delegate ? delegate->lifetime() : std::weak_ptr<void>();
}

// --- report format helpers ---

quint8 Reader::bcdDecode(quint8 byte)
{
    // One decimal digit per nibble: 0x47 gives 4 * 10 + 7 = 47.
    return quint8((byte >> 4) * 10 + (byte & 0x0F));
}

quint8 Reader::bcdEncode(quint8 value)
{
    return quint8(((value / 10) << 4) | (value % 10));
}

void Reader::bcdEncodeInt(qint32 value, quint8* buffer)
{
    // Two digits per byte, highest first: 123456 becomes 0x12, 0x34, 0x56. The value must lie in 0
    // to 999999, which the callers check beforehand.
    buffer[0] = bcdEncode(quint8(value / 10000));
    buffer[1] = bcdEncode(quint8(value % 10000 / 100));
    buffer[2] = bcdEncode(quint8(value % 100));
}

qint32 Reader::getIntFromBCD(const quint8* bytes)
{
    return qint32(bcdDecode(bytes[0])) * 10000 + qint32(bcdDecode(bytes[1])) * 100 + bcdDecode(bytes[2]);
}

bool Reader::testCheckSumInMsg(const quint8* message)
{
    // Byte 2 is the XOR of the three payload bytes: 0x12, 0x34 and 0x56 need 0x70.
    return message[2] == quint8(message[3] ^ message[4] ^ message[5]);
}

// --- output ---

void Reader::write(const Message& message)
{
    if (!m_device)
        return;
    std::array<quint8, 9> report{};
    report[0] = 0; // the reader has no numbered reports
    std::copy(message.begin(), message.end(), report.begin() + 1);
    if (m_device->write(report.data(), report.size()) < 0)
        VarnixLogger::common().localLog(QStringLiteral("Varnix: USB reader write failed: %1")
                                            .arg(m_device->lastError()),
                                        QStringLiteral("sendMessage"));
}

void Reader::sendMessage(const Message& message)
{
    write(message);
    // In a reply, byte 2 holds the checksum instead of the parameter, so processParamsMsg relies
    // on this record. Other commands set it to 0, and a parameter reply after them is reported as
    // UnexpectedReply.
    m_lastRequest = (message[1] == commandSet || message[1] == commandGet) ? message[2] : 0;
}

void Reader::sendReady()
{
    write(Message{0x01, 0x01, 0, 0, 0, 0, 0, 0});
}

Reader::Message Reader::getOrSet(quint8 command, quint8 parameter) const
{
    return Message{0x05, command, parameter, 0, 0, 0, 0, 0};
}

void Reader::sendEndLink(bool clear)
{
    sendMessage(Message{0x02, commandEndLink, quint8(clear ? 0x0E : 0x01), 0, 0, 0, 0, 0});
}

void Reader::sendGetUserID()
{
    Message message = getOrSet(commandGet, parameterUserId);
    message[3] = 0x03;
    sendMessage(message);
}

bool Reader::sendSetUserID(qint32 userId)
{
    if (userId < 0 || userId > largestSixDigits) {
        // Six BCD digits cannot hold it; writing it would give the pedometer another number.
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: Pedometer number %1 does not fit the reader").arg(userId),
            QStringLiteral("sendSetUserID"));
        sendEndLink(false);
        return false;
    }
    Message message = getOrSet(commandSet, parameterUserId);
    bcdEncodeInt(userId, message.data() + 3);
    sendMessage(message);
    return true;
}

void Reader::sendGetMachineID()
{
    Message message = getOrSet(commandGet, parameterMachineId);
    message[3] = 0x03;
    sendMessage(message);
}

bool Reader::sendSetMachineID(qint32 machineId)
{
    if (machineId < 0 || machineId > largestSixDigits) {
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: Machine id %1 does not fit the reader").arg(machineId),
            QStringLiteral("sendSetMachineID"));
        sendEndLink(false);
        return false;
    }
    Message message = getOrSet(commandSet, parameterMachineId);
    bcdEncodeInt(machineId, message.data() + 3);
    sendMessage(message);
    return true;
}

void Reader::sendGetDeviceSPM()
{
    Message message = getOrSet(commandGet, parameterSpm);
    message[3] = 0x01;
    sendMessage(message);
}

void Reader::sendSetDeviceSPM(quint8 spm)
{
    Message message = getOrSet(commandSet, parameterSpm);
    // Sent as a plain binary byte, not BCD; processParamsMsg reads it back the same way.
    message[3] = spm;
    sendMessage(message);
}

void Reader::sendGetDeviceTime()
{
    Message message = getOrSet(commandGet, parameterClock);
    message[3] = 0x03;
    sendMessage(message);
}

void Reader::sendSetDeviceTime(const QDateTime& time)
{
    const QTime clock = time.toLocalTime().time();
    Message message = getOrSet(commandSet, parameterClock);
    // Local time in BCD: 14:05:09 goes out as 0x14, 0x05, 0x09. No date is sent.
    message[3] = bcdEncode(quint8(clock.hour()));
    message[4] = bcdEncode(quint8(clock.minute()));
    message[5] = bcdEncode(quint8(clock.second()));
    sendMessage(message);
}

void Reader::sendGetAllData()
{
    // Drops what an aborted read left behind; the new block must start at offset 0.
    m_readAllBytesReceived = 0;
    sendMessage(Message{0x05, commandReadAll, 0x00, 0x00, 0x01, 0x00, 0x30, 0x00});
}

// --- input ---

bool Reader::pollInput()
{
    if (!m_device)
        return true;
    // A bound per poll keeps a chattering device from holding the main thread.
    for (int i = 0; i < 64 && m_device; ++i) {
        std::array<quint8, bufferSize> report{};
        const int length = m_device->readNonBlocking(report.data(), report.size());
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        // The delegate may call closeDevice() from in here, which is why the loop tests m_device
        // again on each pass.
        processInput(report.data(), length);
    }
    return true;
}

void Reader::closeDevice()
{
    m_device.reset();
}

void Reader::processInput(const quint8* report, int length)
{
    // Cleared first so that the bytes missing from a short report read as 0 and not as leftovers
    // of the previous one.
    m_buffer.fill(0);
    const int n = std::clamp(length, 0, bufferSize);
    if (report && n > 0)
        std::memcpy(m_buffer.data(), report, std::size_t(n));

    // 0xEE and 0xFF in the first byte decide alone, so both are tested before the command byte.
    if (m_buffer[0] == 0xEE) {
        sendEndLink(false);
        return;
    }
    if (m_buffer[0] == 0xFF) {
        processDataEndMsg(n);
        return;
    }
    switch (m_buffer[1]) {
    case 0x00:
    case 0x01:
        processLinkStatusMsg(n);
        break;
    case commandSet:
    case commandGet:
        processParamsMsg(n);
        break;
    case commandReadAll:
        processReadAllDataMsg(n);
        break;
    case commandEndLink:
        processLinkEndMsg(n);
        break;
    default:
        break;
    }
}

void Reader::processLinkStatusMsg(int)
{
    if (m_buffer[0] == 1 || m_buffer[0] == 2)
        return;
    // The number and SPM are still stored below, even when nobody is there to be told.
    if (!delegate())
        sendEndLink(false);
    m_currentUserID = getIntFromBCD(m_buffer.data() + 4);
    m_currentSPM = m_buffer[3];
    if (ReaderDelegate* d = delegate())
        d->linkedToReader(*this, m_currentSPM, m_currentUserID);
}

void Reader::processParamsMsg(int)
{
    ReaderDelegate* d = delegate();
    if (!d) {
        sendEndLink(false);
        return;
    }
    if (!testCheckSumInMsg(m_buffer.data())) {
        sendEndLink(false);
        // The set-up screen waits for a reply; tell it this one will not come.
        if (ReaderDelegate* still = delegate())
            still->receivedError(BadReplyChecksum, *this, m_currentUserID);
        return;
    }
    switch (m_lastRequest) {
    case parameterClock: {
        const QDate today = Scheduler::shared().now().toLocalTime().date();
        // The reply carries only a time of day, so today's date is added. Qt uses midnight if the
        // decoded time is not valid.
        const QTime time(bcdDecode(m_buffer[3]), bcdDecode(m_buffer[4]), bcdDecode(m_buffer[5]));
        d->receivedClockTime(QDateTime(today, time), *this);
        break;
    }
    case parameterSpm:
        d->receivedSPM(m_buffer[3], *this);
        break;
    case parameterUserId:
        d->receivedUserId(getIntFromBCD(m_buffer.data() + 3), *this);
        break;
    case parameterMachineId:
        d->receivedMachineId(getIntFromBCD(m_buffer.data() + 3), *this);
        break;
    default:
        handleError(UnexpectedReply);
        break;
    }
}

void Reader::processReadAllDataMsg(int)
{
    // Each report adds 3 bytes, so 16 of them fill the 48-byte block. The last one is accepted at
    // offset 45; at 48 the test against 46 refuses more, which keeps the copy inside the buffer. A
    // report with a bad checksum is skipped silently, leaving the count short for
    // processDataEndMsg to find.
    if (!testCheckSumInMsg(m_buffer.data()) || m_readAllBytesReceived >= blockSize - 2)
        return;
    std::copy(m_buffer.begin() + 3, m_buffer.begin() + 6, m_readAllDataBuffer.begin() + m_readAllBytesReceived);
    m_readAllBytesReceived += 3;
    if (ReaderDelegate* d = delegate())
        d->allDataProgress(m_readAllBytesReceived * 100.0 / 48.0, *this, m_currentUserID);
}

void Reader::processDataEndMsg(int)
{
    if (m_readAllBytesReceived != blockSize) {
        handleError(IncompleteBlock);
        return;
    }
    // A repeated data end must not hand the same block on twice.
    m_readAllBytesReceived = 0;
    // A deep copy, so a delegate that starts another read while handling this block does not
    // change it.
    const QByteArray block(reinterpret_cast<const char*>(m_readAllDataBuffer.data()), blockSize);
    if (!deliverBlock(block))
        sendEndLink(false);
}

bool Reader::deliverBlock(const QByteArray& block)
{
    ReaderDelegate* d = delegate();
    if (!d)
        return false;
    const std::optional<PedometerData> data = PedometerDataDecoder::initWithData(block, m_currentUserID, m_currentSPM);
    // False when the block cannot be decoded or the delegate declines it; the caller then ends the
    // link and keeps the pedometer's data.
    return data && d->receivedAllData(*data, *this);
}

void Reader::processLinkEndMsg(int)
{
    switch (m_buffer[2]) {
    case 0xD0:
        handleError(LinkEndedD0);
        break;
    case 0x0D:
        handleError(LinkEnded0D);
        break;
    default:
        // Other reasons count as a normal end: the reader is greeted again and the delegate hears
        // nothing.
        sendReady();
        break;
    }
}

void Reader::handleError(quint32 code)
{
    // The ready message goes first, so whatever the delegate sends from receivedError follows it.
    sendReady();
    if (ReaderDelegate* d = delegate())
        d->receivedError(qint32(code), *this, m_currentUserID);
}
