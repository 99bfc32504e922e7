#pragma once

#include "DesktopNotifications.h"

#include <QHash>
#include <QVariantList>

// Notices through the desktop's notification service (org.freedesktop.Notifications).
class DBusDesktopNotifications final : public DesktopNotifications {
public:
    // Whether the session bus offers the service.
    static bool available();
    // The arguments of the Notify call for a notice.
    static QVariantList notifyArguments(const Note& note);

protected:
    void show(const Note& note) override;
    void withdraw(const Note& note) override;

private:
    QHash<quint64, quint32> m_serverIds;
};
