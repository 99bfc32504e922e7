#pragma once

#include "ModelTypes.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

// One row of the Class Setup tab's student table: a roster entry, with the tooltip and image
// that mark a student whose name another student also has.
class RosterNode : public QObject {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<RosterNode>;

    explicit RosterNode(RosterPtr roster);
    static Ptr rosterNodeWithRoster(const RosterPtr& roster) { return std::make_shared<RosterNode>(roster); }

    RosterPtr representedObject() const { return m_roster; }
    QString tooltip() const { return m_tooltip; }
    void setTooltip(const QString& tooltip) { m_tooltip = tooltip; }
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image) { m_image = image; }

    // Two nodes are equal when they show the same roster entry.
    bool isEqual(const RosterNode& other) const { return this == &other || other.m_roster == m_roster; }

    // The program's "Warning" image, loaded once.
    static QIcon warningImage();

signals:
    // The entry's student or its marking changed; the row is shown again.
    void changed();

private:
    void followStudent(const StudentPtr& student);
    void applyDuplicateMarking();

    RosterPtr m_roster;
    QString m_tooltip;
    QIcon m_image;
    QMetaObject::Connection m_studentConnections[3];
};
