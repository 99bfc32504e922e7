#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The hub manager's attach and detach notices, shown as desktop notifications. The texts
// are always shown as plain text: a hub's name is outside input and never becomes markup.
class DesktopNotifications {
public:
    struct Note {
        quint64 id = 0;
        QString title;
        QString body;
        QDateTime deliveredAt;
    };

    virtual ~DesktopNotifications() = default;

    // Shows a notice with the default sound and no action button.
    quint64 deliver(const QString& title, const QString& body);
    void remove(quint64 id);
    QList<Note> delivered() const { return m_delivered; }

    static DesktopNotifications& shared();
    // Tests install their own; nullptr returns to the desktop's.
    static void setShared(DesktopNotifications* notifications);

protected:
    virtual void show(const Note& note) = 0;
    virtual void withdraw(const Note& note) = 0;

private:
    QList<Note> m_delivered;
    quint64 m_nextId = 1;
};

// Keeps the notices without showing them: for tests, and where no desktop is reachable.
class RecordedDesktopNotifications final : public DesktopNotifications {
protected:
    void show(const Note&) override {}
    void withdraw(const Note&) override {}
};
