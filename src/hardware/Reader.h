#pragma once

#include "ReaderDelegate.h"

#include "HidDevice.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <cstdint>
#include <memory>

// The driver of one Zento USB reader: it builds the reader's 8-byte output reports, decodes its
// input reports and tells its delegate what the linked pedometer said.
class Reader {
public:
    static constexpr int bufferSize = 256;
    static constexpr int blockSize = 48;
    using Message = std::array<quint8, 8>;

    // Error codes handed to receivedError. There is no code 2.
    enum ErrorCode : qint32 {
        LinkEndedD0 = 0,
        LinkEnded0D = 1,
        IncompleteBlock = 3,
        UnexpectedReply = 4,
        BadReplyChecksum = 5,
    };

    // Takes an opened device and greets it with the ready message; nothing without a device.
    static std::shared_ptr<Reader> initWithDevice(std::unique_ptr<HidDevice> device);
    explicit Reader(std::unique_ptr<HidDevice> device);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    void sendEndLink(bool clear);
    void sendGetUserID();
    // False, with the link ended (keeping the data), for a number that six digits cannot hold.
    bool sendSetUserID(qint32 userId);
    void sendGetMachineID();
    bool sendSetMachineID(qint32 machineId);
    void sendGetDeviceSPM();
    void sendSetDeviceSPM(quint8 spm);
    void sendGetDeviceTime();
    void sendSetDeviceTime(const QDateTime& time);
    void sendGetAllData();
    void sendMessage(const Message& message);

    // One input report as the device delivered it; it is copied into the zero-filled buffer.
    void processInput(const quint8* report, int length);
    void handleError(quint32 code);

    // Reads every waiting input report without blocking. False when the device failed, which
    // on hidraw means it was unplugged.
    bool pollInput();
    // Closes the device; later sends go nowhere.
    void closeDevice();

    static quint8 bcdDecode(quint8 byte);
    static quint8 bcdEncode(quint8 value);
    static void bcdEncodeInt(qint32 value, quint8* buffer);
    static qint32 getIntFromBCD(const quint8* bytes);
    static bool testCheckSumInMsg(const quint8* message);

    HidDevice* device() const { return m_device.get(); }
    QByteArray devicePath() const { return m_path; }
    ReaderDelegate* delegate() const;
    void setDelegate(ReaderDelegate* delegate);
    qint64 currentUserID() const { return m_currentUserID; }
    void setCurrentUserID(qint64 userId) { m_currentUserID = userId; }
    quint8 currentSPM() const { return m_currentSPM; }
    void setCurrentSPM(quint8 spm) { m_currentSPM = spm; }
    quint8 lastRequest() const { return m_lastRequest; }
    int readAllBytesReceived() const { return m_readAllBytesReceived; }

private:
    void processLinkStatusMsg(int length);
    void processParamsMsg(int length);
    void processReadAllDataMsg(int length);
    void processDataEndMsg(int length);
    void processLinkEndMsg(int length);
    bool deliverBlock(const QByteArray& block);
    void sendReady();
    void write(const Message& message);
    Message getOrSet(quint8 command, quint8 parameter) const;

    std::array<quint8, bufferSize> m_buffer{};
    std::array<quint8, blockSize> m_readAllDataBuffer{};
    qint32 m_readAllBytesReceived = 0;
    quint8 m_lastRequest = 0;
    quint8 m_currentSPM = 0;
    std::unique_ptr<HidDevice> m_device;
    QByteArray m_path;
    ReaderDelegate* m_delegate = nullptr;
    std::weak_ptr<void> m_delegateLifetime;
    qint64 m_currentUserID = 0;
};

using ReaderPtr = std::shared_ptr<Reader>;
