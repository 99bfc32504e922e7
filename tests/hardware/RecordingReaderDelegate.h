/*
 * Tests hand this delegate to a Reader and compare the lines gathered in calls, which stand in the
 * order the callbacks came. The optional callbacks return true once recorded; with
 * implementsOptional off they return false before touching any state, so the caller sees them as
 * not handled. The link callback lies outside that switch: it records, then may run a hook through
 * which the test talks back to the reader.
 */
#pragma once

#include "Reader.h"
#include "ReaderDelegate.h"

#include "PedometerData.h"

#include <QStringList>

#include <optional>

// A reader delegate for tests that writes down every call as one line, and can leave the
// optional operations unimplemented.
class RecordingReaderDelegate : public ReaderDelegate {
public:
    QStringList calls;
    bool implementsOptional = true;
    std::optional<QDateTime> lastClock;
    std::optional<PedometerData> lastData;
    // Runs at link time, for delegates that answer the reader.
    std::function<void(Reader&, quint8, qint64)> onLink;

    void linkedToReader(Reader& reader, quint8 spm, qint64 userId) override
    {
        calls << QStringLiteral("linked spm=%1 user=%2").arg(spm).arg(userId);
        // The line is written before the hook runs, so calls that the hook provokes are listed
        // after the link.
        if (onLink)
            onLink(reader, spm, userId);
    }
    bool receivedUserId(qint32 userId, Reader&) override
    {
        if (!implementsOptional)
            return false;
        calls << QStringLiteral("userId %1").arg(userId);
        return true;
    }
    bool receivedMachineId(qint32 machineId, Reader&) override
    {
        if (!implementsOptional)
            return false;
        calls << QStringLiteral("machineId %1").arg(machineId);
        return true;
    }
    bool receivedSPM(quint8 spm, Reader&) override
    {
        if (!implementsOptional)
            return false;
        calls << QStringLiteral("spm %1").arg(spm);
        return true;
    }
    bool receivedClockTime(const QDateTime& time, Reader&) override
    {
        if (!implementsOptional)
            return false;
        // The line holds only the time of day, such as "clock 08:45:00"; a test that cares about
        // the date reads lastClock.
        lastClock = time;
        calls << QStringLiteral("clock %1").arg(time.time().toString(QStringLiteral("HH:mm:ss")));
        return true;
    }
    bool receivedAllData(const PedometerData& data, Reader&) override
    {
        if (!implementsOptional)
            return false;
        // The whole reading is kept because the line shows just three of its values.
        lastData = data;
        calls << QStringLiteral("data user=%1 spm=%2 steps=%3").arg(data.userID()).arg(data.spm()).arg(data.step());
        return true;
    }
    bool allDataProgress(double percent, Reader&, qint64 userId) override
    {
        if (!implementsOptional)
            return false;
        // A whole percentage prints without decimals: 50.0 gives "progress 50".
        calls << QStringLiteral("progress %1 user=%2").arg(percent).arg(userId);
        return true;
    }
    bool receivedError(qint32 code, Reader&, qint64 userId) override
    {
        if (!implementsOptional)
            return false;
        calls << QStringLiteral("error %1 user=%2").arg(code).arg(userId);
        return true;
    }

    QStringList callsWithout(const QString& prefix) const
    {
        // Builds a new list in the same order and leaves calls as it is, for instance to drop the
        // "progress" lines before comparing the rest.
        QStringList out;
        for (const QString& c : calls)
            if (!c.startsWith(prefix))
                out << c;
        return out;
    }
};
