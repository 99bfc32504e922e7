#pragma once

#include "DesktopNotifications.h"

#include <QHash>

// Notices through the desktop's notification service (org.freedesktop.Notifications).
class DBusDesktopNotifications final : public DesktopNotifications {
public:
    // Whether the session bus offers the service.
    static bool available();

protected:
    void show(const Note& note) override;
    void withdraw(const Note& note) override;

private:
    QHash<quint64, quint32> m_serverIds;
};
