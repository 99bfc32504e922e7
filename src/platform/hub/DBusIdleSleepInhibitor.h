#pragma once

#include "IdleSleepInhibitor.h"

#include <QDBusUnixFileDescriptor>

// Idle display sleep through the session's screen saver (org.freedesktop.ScreenSaver) and
// idle system sleep through the login manager (org.freedesktop.login1, "idle" only: a user
// may still suspend by hand); where neither answers, the request is logged and nothing else
// happens.
class DBusIdleSleepInhibitor final : public IdleSleepInhibitor {
public:
    bool inhibitIdleSleep(const QString& reason) override;
    quint32 inhibitIdleDisplaySleep(const QString& reason) override;
    bool releaseIdleDisplaySleep(quint32 cookie) override;

private:
    quint32 m_screenSaverCookie = 0;
    // The login manager's lock lasts as long as this descriptor stays open.
    QDBusUnixFileDescriptor m_loginLock;
};
