/*
 * Sends notices to the notification service over the session bus and closes them again. The
 * service numbers notices its own way, so m_serverIds maps a note's id to the server's, filled
 * when the Notify reply arrives and emptied by withdraw().
 */
#include "DBusDesktopNotifications.h"

#include "AppInfo.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

bool DBusDesktopNotifications::available()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(kService).value()
        || bus.interface()->activatableServiceNames().value().contains(kService);
}

// The order and the integer types must match the Notify signature, hence the explicit casts. The 0
// means no earlier notice is replaced, and -1 leaves the display time to the server.
QVariantList DBusDesktopNotifications::notifyArguments(const Note& note)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // Servers that speak body markup would read a hub's text as markup: escape it, so what
    // shows is exactly the text. The summary is plain text by the protocol.
    return {QString::fromUtf8(AppInfo::kBundleName), quint32(0), QString(), note.title,
            note.body.toHtmlEscaped(), QStringList(), hints, qint32(-1)};
}

void DBusDesktopNotifications::show(const Note& note)
{
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    message.setArguments(notifyArguments(note));
    // Copied, since the note may be gone by the time the reply comes.
    const quint64 id = note.id;
    // Sent without waiting, so a slow server does not hold up the caller.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, id](QDBusPendingCallWatcher* w) {
                         QDBusPendingReply<quint32> reply = *w;
                         // After a failed call there is no entry, and withdraw() has nothing to
                         // close.
                         if (reply.isValid())
                             m_serverIds.insert(id, reply.value());
                         w->deleteLater();
                     });
}

void DBusDesktopNotifications::withdraw(const Note& note)
{
    // A missing entry gives 0, which the service does not use as an id.
    const auto serverId = m_serverIds.take(note.id);
    if (serverId == 0)
        return;
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                  QStringLiteral("CloseNotification"));
    message << serverId;
    QDBusConnection::sessionBus().asyncCall(message);
}
