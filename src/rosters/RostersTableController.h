#pragma once

#include "RosterTableModel.h"

#include <QSortFilterProxyModel>
#include <QUuid>

// The student table's arranged rows: the content model seen through the sort descriptors.
// Every row number given to or taken from the table is an arranged row; the content order
// stays the class's own.
class RostersTableController : public QSortFilterProxyModel {
    Q_OBJECT
public:
    struct SortDescriptor {
        int column = RosterTableModel::LastName;
        bool ascending = true;
        bool operator==(const SortDescriptor& other) const = default;
    };

    explicit RostersTableController(QObject* parent = nullptr);

    RosterTableModel& content() { return m_content; }
    void setContent(const QList<RosterPtr>& rosters) { m_content.setContent(rosters); }
    int count() const { return rowCount(); }
    RosterPtr rosterAt(int arrangedRow) const;
    // The arranged row of the entry with that id, -1 when it is not shown.
    int arrangedRowOfRosterId(const QUuid& rosterId) const;
    // Removes the table's node for the entry, found by node equality.
    bool removeRoster(const RosterPtr& roster);
    bool removeAtArrangedIndex(int arrangedRow);

    QList<SortDescriptor> sortDescriptors() const { return m_descriptors; }
    void setSortDescriptors(const QList<SortDescriptor>& descriptors);
    // The tree's student order leads (1 last name, else first name); other keys stay behind it.
    void applyTreeSortOrder(qint64 order);
    // A header click: the column leads, and a second click on the leading column reverses it.
    void sortByColumnClicked(int column);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    RosterTableModel m_content;
    QList<SortDescriptor> m_descriptors;
};
