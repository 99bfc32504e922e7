#pragma once

#include <QString>
#include <QStringList>

// Keeps the display and the system awake while pedometer data is collected.
class IdleSleepInhibitor {
public:
    virtual ~IdleSleepInhibitor() = default;
    // Held until the process ends. Returns whether any service took the request.
    virtual bool inhibitIdleSleep(const QString& reason) = 0;

    static IdleSleepInhibitor& shared();
    // Tests install their own; nullptr returns to the desktop's.
    static void setShared(IdleSleepInhibitor* inhibitor);
};

// Remembers what was asked and asks nobody: for tests.
class RecordingIdleSleepInhibitor final : public IdleSleepInhibitor {
public:
    bool inhibitIdleSleep(const QString& reason) override
    {
        reasons << reason;
        return true;
    }
    QStringList reasons;
};
