#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <memory>

class PedometerData;
class Reader;

// What a USB reader reports to the screen that drives it. The optional operations return
// true when the delegate takes them up; the defaults return false, and the reader then acts as
// for a delegate that does not implement them.
class ReaderDelegate {
public:
    ReaderDelegate() : m_lifetime(std::make_shared<char>(0)) {}
    virtual ~ReaderDelegate() = default;
    ReaderDelegate(const ReaderDelegate&) = delete;
    ReaderDelegate& operator=(const ReaderDelegate&) = delete;

    // A pedometer linked to the reader.
    virtual void linkedToReader(Reader& reader, quint8 spm, qint64 userId) = 0;

    virtual bool receivedUserId(qint32 userId, Reader& reader);
    virtual bool receivedMachineId(qint32 machineId, Reader& reader);
    virtual bool receivedSPM(quint8 spm, Reader& reader);
    virtual bool receivedClockTime(const QDateTime& time, Reader& reader);
    // The whole data block of the linked pedometer. The delegate ends the link itself.
    virtual bool receivedAllData(const PedometerData& data, Reader& reader);
    virtual bool allDataProgress(double percent, Reader& reader, qint64 userId);
    virtual bool receivedError(qint32 code, Reader& reader, qint64 userId);

    // Readers hold their delegate weakly through this: it expires with the delegate.
    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<char> m_lifetime;
};
