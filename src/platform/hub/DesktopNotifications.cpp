/*
 * Numbers and records each notice, then leaves showing it to the subclass. The shared instance is
 * the one a test installed, or else one chosen for the desktop.
 */
#include "DesktopNotifications.h"

#include "DBusDesktopNotifications.h"
#include "Scheduler.h"

namespace {
DesktopNotifications* g_installed = nullptr;
}

quint64 DesktopNotifications::deliver(const QString& title, const QString& body)
{
    // Ids start at 1, so 0 is not given to any notice.
    Note note{m_nextId++, title, body, Scheduler::shared().now()};
    m_delivered << note;
    show(note);
    return note.id;
}

void DesktopNotifications::remove(quint64 id)
{
    for (int i = 0; i < m_delivered.size(); ++i) {
        if (m_delivered[i].id == id) {
            // Copied out because takeAt() removes it from the list before withdraw() needs it.
            const Note note = m_delivered.takeAt(i);
            withdraw(note);
            return;
        }
    }
}

DesktopNotifications& DesktopNotifications::shared()
{
    if (g_installed)
        return *g_installed;
    // Chosen once, on first use without an installed instance, and kept for the rest of the run.
    static std::unique_ptr<DesktopNotifications> desktop =
        DBusDesktopNotifications::available()
            ? std::unique_ptr<DesktopNotifications>(new DBusDesktopNotifications)
            : std::unique_ptr<DesktopNotifications>(new RecordedDesktopNotifications);
    return *desktop;
}

void DesktopNotifications::setShared(DesktopNotifications* notifications)
{
    g_installed = notifications;
}
