/*
 * Plays the device side of the reader's protocol in memory. An output report enters through
 * receiveOutput(), which logs it and hands its eight message bytes to answer(); the replies join
 * the m_input queue, and takeInput() gives them out one at a time, oldest first. Placing a
 * pedometer puts a link status in the same queue without any request. The misbehaviour settings
 * are read while a request is handled, so they do not alter reports already queued.
 */
#include "SimulatedReader.h"

#include <algorithm>
#include <cstring>

SimulatedReader::SimulatedReader() = default;

// Packs two decimal digits into one byte, tens in the high half: 37 becomes 0x37. Values outside 0
// to 99 are clamped.
quint8 SimulatedReader::bcd(int value)
{
    value = std::clamp(value, 0, 99);
    return quint8(((value / 10) << 4) | (value % 10));
}

// Six decimal digits in three bytes, highest pair first: 123456 becomes 0x12 0x34 0x56, and 42
// becomes 0x00 0x00 0x42.
QByteArray SimulatedReader::bcdSix(qint64 value)
{
    value = std::clamp<qint64>(value, 0, 999999);
    QByteArray out(3, '\0');
    out[0] = char(bcd(int(value / 10000)));
    out[1] = char(bcd(int(value % 10000 / 100)));
    out[2] = char(bcd(int(value % 100)));
    return out;
}

// The value goes to bytes 3 to 5, and byte 2 is the XOR of those three: 0x12 0x34 0x56 gives 0x70.
// A shorter value leaves zeros, which do not change the XOR; bytes past the third are ignored.
QByteArray SimulatedReader::withChecksum(quint8 byte0, quint8 command, const QByteArray& value)
{
    QByteArray report(8, '\0');
    report[0] = char(byte0);
    report[1] = char(command);
    for (int i = 0; i < 3 && i < value.size(); ++i)
        report[3 + i] = value[i];
    report[2] = char(quint8(report[3]) ^ quint8(report[4]) ^ quint8(report[5]));
    return report;
}

void SimulatedReader::placePedometer(qint64 userId, quint8 spm, const QByteArray& block)
{
    QByteArray full = block.left(blockSize);
    full.append(QByteArray(blockSize - full.size(), '\0'));
    // Stored before the link status is queued, so a request made in answer to that status finds
    // the pedometer.
    m_pedometer = Pedometer{userId, spm, full};
    queueLinkStatus(0x00, spm, userId);
}

// Queues no report: the program is not told, and later data requests go unanswered.
void SimulatedReader::removePedometer()
{
    m_pedometer.reset();
}

qint64 SimulatedReader::pedometerUserId() const
{
    return m_pedometer ? m_pedometer->userId : 0;
}

quint8 SimulatedReader::pedometerSpm() const
{
    return m_pedometer ? m_pedometer->spm : 0;
}

QByteArray SimulatedReader::pedometerBlock() const
{
    return m_pedometer ? m_pedometer->block : QByteArray();
}

void SimulatedReader::queueInput(const QByteArray& report)
{
    QByteArray full = report;
    if (full.size() < 8)
        full.append(QByteArray(8 - full.size(), '\0'));
    m_input.push_back(full);
}

// The step byte goes out as it is in byte 3 and the user id as BCD in bytes 4 to 6. Byte 2 stays
// zero, as this report carries no checksum.
void SimulatedReader::queueLinkStatus(quint8 byte0, quint8 spm, qint64 userId)
{
    QByteArray report(8, '\0');
    report[0] = char(byte0);
    report[1] = char(0x01);
    report[3] = char(spm);
    report.replace(4, 3, bcdSix(userId));
    queueInput(report);
}

int SimulatedReader::receiveOutput(const quint8* data, std::size_t length)
{
    if (!m_plugged)
        return -1;
    const QByteArray report(reinterpret_cast<const char*>(data), qsizetype(length));
    // Logged before any answer, so silent mode and short reports still show in outputReports().
    m_outputReports.append(report);
    // Nine bytes are the report id plus the eight-byte message. A shorter report is accepted but
    // gets no answer, which also keeps the fixed indexes in answer() within range.
    if (!m_silent && report.size() >= 9)
        answer(report.mid(1, 8));
    return int(length);
}

int SimulatedReader::takeInput(quint8* buffer, std::size_t capacity)
{
    // Checked before the queue: after unplugging, reports still waiting can no longer be read.
    if (!m_plugged)
        return -1;
    if (m_input.empty())
        return 0;
    const QByteArray report = m_input.front();
    // The whole report leaves the queue even when the buffer is smaller; the bytes that did not
    // fit are dropped.
    m_input.pop_front();
    const std::size_t n = std::min<std::size_t>(capacity, std::size_t(report.size()));
    std::memcpy(buffer, report.constData(), n);
    return int(n);
}

QList<QByteArray> SimulatedReader::messages() const
{
    QList<QByteArray> out;
    for (const QByteArray& report : m_outputReports)
        out.append(report.mid(1));
    return out;
}

void SimulatedReader::answer(const QByteArray& message)
{
    const quint8 command = quint8(message[1]);
    switch (command) {
    case 0x0B:
    case 0x0C:
        replyParameter(command, quint8(message[2]), message);
        break;
    case 0x0D: {
        if (!m_pedometer)
            break;
        // Sixteen messages of three bytes cover the 48-byte block: message 5 carries bytes 15 to
        // 17. A lower count cuts the block short, yet the data end still follows.
        for (int i = 0; i < m_dataMessageCount; ++i) {
            // Messages past the sixteenth carry bytes of their own, so a reader that used them shows.
            const QByteArray part = i < 16 ? m_pedometer->block.mid(i * 3, 3) : QByteArray(3, char(0x99));
            QByteArray report = withChecksum(0x05, 0x0D, part);
            // XOR with a value other than zero is sure to change the checksum, so the message is
            // bad whatever its data.
            if (i == m_badDataMessage)
                report[2] = char(quint8(report[2]) ^ 0x5A);
            queueInput(report);
        }
        QByteArray end(8, '\0');
        end[0] = char(0xFF);
        queueInput(end);
        break;
    }
    case 0x0F: {
        const bool clear = quint8(message[2]) == 0x0E;
        m_lastEndLinkCleared = clear;
        // The block is zeroed but the user id and step byte stay. This happens whatever result
        // m_linkEndResult then reports.
        if (clear && m_pedometer)
            m_pedometer->block = QByteArray(blockSize, '\0');
        QByteArray end(8, '\0');
        end[0] = char(0x02);
        end[1] = char(0x0F);
        end[2] = char(m_linkEndResult);
        queueInput(end);
        break;
    }
    default:
        break;
    }
}

// Handles both setting (0x0B) and asking (0x0C). A set stores the value first, and both then reply
// with the value now held.
void SimulatedReader::replyParameter(quint8 command, quint8 parameter, const QByteArray& message)
{
    if (command == 0x0B) {
        const auto digit = [&](int i) {
            const quint8 b = quint8(message[i]);
            return (b >> 4) * 10 + (b & 0x0F);
        };
        // Reverses bcdSix(): 0x12 0x34 0x56 gives 120000 + 3400 + 56 = 123456.
        const qint64 six = qint64(digit(3)) * 10000 + digit(4) * 100 + digit(5);
        switch (parameter) {
        case 0xF4:
            if (m_pedometer)
                m_pedometer->userId = six;
            break;
        case 0xFA:
            m_machineId = quint32(six);
            break;
        case 0xF2:
            // This one is a plain byte, not BCD, so it is taken undecoded.
            if (m_pedometer)
                m_pedometer->spm = quint8(message[3]);
            break;
        case 0x3A:
            m_clock = QTime(digit(3), digit(4), digit(5));
            break;
        default:
            break;
        }
    }
    // Built from the stored state, not from the message: setting the user id with no pedometer
    // placed is answered with zeros.
    QByteArray reply = withChecksum(0x05, command, parameterValue(parameter));
    if (m_badReplies)
        reply[2] = char(quint8(reply[2]) ^ 0x5A);
    queueInput(reply);
}

QByteArray SimulatedReader::parameterValue(quint8 parameter) const
{
    switch (parameter) {
    case 0xF4:
        return bcdSix(pedometerUserId());
    case 0xFA:
        return bcdSix(m_machineId);
    case 0xF2:
        return QByteArray(1, char(pedometerSpm()));
    case 0x3A: {
        QByteArray value(3, '\0');
        // An invalid time has hour, minute and second -1, which bcd() clamps to 0.
        value[0] = char(bcd(m_clock.hour()));
        value[1] = char(bcd(m_clock.minute()));
        value[2] = char(bcd(m_clock.second()));
        return value;
    }
    default:
        return QByteArray(3, '\0');
    }
}
