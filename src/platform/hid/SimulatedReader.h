#pragma once

#include <QByteArray>
#include <QList>
#include <QTime>
#include <QtGlobal>

#include <deque>
#include <optional>

// A Zento USB reader in software, for tests: it answers the program's 8-byte output reports
// the way the reader does (link status when a pedometer is placed, parameter replies, the
// sixteen data messages, data end, link end) and can be told to misbehave.
class SimulatedReader {
public:
    static constexpr int blockSize = 48;

    SimulatedReader();

    // A pedometer placed on the reader links at once. The block is padded or cut to 48 bytes.
    void placePedometer(qint64 userId, quint8 spm, const QByteArray& block);
    void removePedometer();
    bool hasPedometer() const { return m_pedometer.has_value(); }
    qint64 pedometerUserId() const;
    quint8 pedometerSpm() const;
    QByteArray pedometerBlock() const;
    quint32 machineId() const { return m_machineId; }

    // Misbehaviour on request.
    void setBadChecksumInDataMessage(int index) { m_badDataMessage = index; }
    void setDataMessageCount(int count) { m_dataMessageCount = count; }
    void setBadChecksumInReplies(bool on) { m_badReplies = on; }
    void setLinkEndResult(quint8 result) { m_linkEndResult = result; }
    void setClock(QTime time) { m_clock = time; }
    // The reader stops answering requests (for a read cut short by unplugging).
    void setSilent(bool on) { m_silent = on; }

    // An input report of the reader's own, 8 bytes (shorter ones are zero-filled).
    void queueInput(const QByteArray& report);
    void queueLinkStatus(quint8 byte0, quint8 spm, qint64 userId);

    void unplug() { m_plugged = false; }
    bool isPlugged() const { return m_plugged; }

    // The device side of the HID handle.
    int receiveOutput(const quint8* data, std::size_t length);
    int takeInput(quint8* buffer, std::size_t capacity);
    int pendingInputCount() const { return int(m_input.size()); }

    // Every output report received, with its report id first.
    QList<QByteArray> outputReports() const { return m_outputReports; }
    // The same without the report id: the 8-byte messages.
    QList<QByteArray> messages() const;
    void clearOutput() { m_outputReports.clear(); }
    // Set by end link: whether the last one asked to clear the pedometer.
    std::optional<bool> lastEndLinkCleared() const { return m_lastEndLinkCleared; }

    static quint8 bcd(int value);
    static QByteArray bcdSix(qint64 value);
    static QByteArray withChecksum(quint8 byte0, quint8 command, const QByteArray& value);

private:
    struct Pedometer {
        qint64 userId;
        quint8 spm;
        QByteArray block;
    };
    void answer(const QByteArray& message);
    void replyParameter(quint8 command, quint8 parameter, const QByteArray& message);
    QByteArray parameterValue(quint8 parameter) const;

    std::optional<Pedometer> m_pedometer;
    std::deque<QByteArray> m_input;
    QList<QByteArray> m_outputReports;
    std::optional<bool> m_lastEndLinkCleared;
    quint32 m_machineId = 0;
    QTime m_clock = QTime(10, 20, 30);
    int m_badDataMessage = -1;
    int m_dataMessageCount = 16;
    bool m_badReplies = false;
    quint8 m_linkEndResult = 0x00;
    bool m_silent = false;
    bool m_plugged = true;
};
