/*
 * Asks two D-Bus services to hold off idle sleep: the screen saver for the display, the login
 * manager for the system. inhibitIdleSleep() makes a lasting hold and keeps its cookie and lock in
 * the object. inhibitIdleDisplaySleep() makes separate display holds whose cookies the caller
 * keeps and gives back to releaseIdleDisplaySleep().
 */
#include "DBusIdleSleepInhibitor.h"

#include "AppInfo.h"
#include "SystemLog.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
// The Inhibit and UnInhibit calls block, so this bounds how long a service that does not reply can
// hold up the caller.
constexpr int kTimeoutMs = 1500;
}

// Tries both services independently, so one failing does not stop the other. True means at least
// one hold was made.
bool DBusIdleSleepInhibitor::inhibitIdleSleep(const QString& reason)
{
    const QString app = QString::fromUtf8(AppInfo::kBundleName);
    bool display = false;
    bool system = false;

    auto session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                                   QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   QStringLiteral("org.freedesktop.ScreenSaver"), session);
        screenSaver.setTimeout(kTimeoutMs);
        if (screenSaver.isValid()) {
            QDBusReply<quint32> cookie = screenSaver.call(QStringLiteral("Inhibit"), app, reason);
            if (cookie.isValid()) {
                // Kept so that releaseIdleDisplaySleep() can recognise this hold and refuse to end
                // it.
                m_screenSaverCookie = cookie.value();
                display = true;
            }
        }
    }

    auto systemBus = QDBusConnection::systemBus();
    if (systemBus.isConnected()) {
        QDBusInterface login(QStringLiteral("org.freedesktop.login1"),
                             QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), systemBus);
        login.setTimeout(kTimeoutMs);
        if (login.isValid()) {
            QDBusReply<QDBusUnixFileDescriptor> lock =
                login.call(QStringLiteral("Inhibit"), QStringLiteral("idle"), app, reason,
                           QStringLiteral("block"));
            // A valid reply is not enough: the descriptor in it must be usable too, as it is what
            // holds the lock.
            if (lock.isValid() && lock.value().isValid()) {
                // Storing it keeps the descriptor open after the reply is destroyed; without this
                // the lock would end with this function.
                m_loginLock = lock.value();
                system = true;
            }
        }
    }

    // Full success is not logged; a partial one names which half was obtained.
    if (!display && !system)
        SystemLog::write(QStringLiteral("Idle sleep stays allowed (\"%1\"): neither the screen "
                                        "saver nor the login manager answered on D-Bus.")
                             .arg(reason));
    else if (!display || !system)
        SystemLog::write(QStringLiteral("Idle sleep inhibited (\"%1\"): display %2, system %3.")
                             .arg(reason, display ? QStringLiteral("yes") : QStringLiteral("no"),
                                  system ? QStringLiteral("yes") : QStringLiteral("no")));
    return display || system;
}

// Returns the cookie to release later, or 0 when no hold was made. The cookie is not stored here,
// so the caller must keep it.
quint32 DBusIdleSleepInhibitor::inhibitIdleDisplaySleep(const QString& reason)
{
    auto session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return 0;
    QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                               QStringLiteral("/org/freedesktop/ScreenSaver"),
                               QStringLiteral("org.freedesktop.ScreenSaver"), session);
    screenSaver.setTimeout(kTimeoutMs);
    if (!screenSaver.isValid())
        return 0;
    QDBusReply<quint32> cookie =
        screenSaver.call(QStringLiteral("Inhibit"), QString::fromUtf8(AppInfo::kBundleName), reason);
    return cookie.isValid() ? cookie.value() : 0;
}

// With a whole-run cookie of 7, releasing 7 or 0 returns false without a call, while 8 is sent to
// the screen saver.
bool DBusIdleSleepInhibitor::releaseIdleDisplaySleep(quint32 cookie)
{
    // The whole-run hold is never released here.
    if (cookie == 0 || cookie == m_screenSaverCookie)
        return false;
    auto session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                               QStringLiteral("/org/freedesktop/ScreenSaver"),
                               QStringLiteral("org.freedesktop.ScreenSaver"), session);
    screenSaver.setTimeout(kTimeoutMs);
    if (!screenSaver.isValid())
        return false;
    // UnInhibit returns no value, so success is judged by the message type: an error or a timeout
    // is not a reply message.
    const QDBusMessage reply = screenSaver.call(QStringLiteral("UnInhibit"), cookie);
    return reply.type() == QDBusMessage::ReplyMessage;
}
