#pragma once

#include <QString>
#include <QList>
#include <QStringList>

// Keeps the display and the system awake while pedometer data is collected.
class IdleSleepInhibitor {
public:
    virtual ~IdleSleepInhibitor() = default;
    // Held until the process ends. Returns whether any service took the request.
    virtual bool inhibitIdleSleep(const QString& reason) = 0;
    // A hold on idle display sleep alone, apart from the one above, released by its cookie;
    // 0 when no service took it.
    virtual quint32 inhibitIdleDisplaySleep(const QString& reason)
    {
        (void)reason;
        return 0;
    }
    virtual bool releaseIdleDisplaySleep(quint32 cookie)
    {
        (void)cookie;
        return false;
    }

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
    quint32 inhibitIdleDisplaySleep(const QString& reason) override
    {
        displayReasons << reason;
        heldDisplayCookies << ++lastCookie;
        return lastCookie;
    }
    bool releaseIdleDisplaySleep(quint32 cookie) override
    {
        return heldDisplayCookies.removeOne(cookie);
    }
    QStringList reasons;
    QStringList displayReasons;
    QList<quint32> heldDisplayCookies;
    quint32 lastCookie = 0;
};
