/*
 * Sorts the student table by a list of keys instead of the single column a proxy normally uses.
 * The tree's order and header clicks rewrite m_descriptors, setSortDescriptors then invalidates
 * the proxy, and lessThan reads the list from the front. Lookups and removals map an arranged row
 * to its roster entry before they touch the content model.
 */
#include "RostersTableController.h"

#include "Roster.h"

#include <algorithm>

RostersTableController::RostersTableController(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSourceModel(&m_content);
    setDynamicSortFilter(true);
    m_descriptors = {{RosterTableModel::LastName, true}};
    // Sorting is off until a column is set, so column 0 only switches it on; lessThan ignores it.
    // The order must stay ascending, because each descriptor applies its own direction.
    sort(0, Qt::AscendingOrder);
}

RosterPtr RostersTableController::rosterAt(int arrangedRow) const
{
    if (arrangedRow < 0 || arrangedRow >= rowCount())
        return nullptr;
    // The proxy row is mapped to the source row first, as the two differ once the rows are sorted.
    return m_content.rosterAt(mapToSource(index(arrangedRow, 0)).row());
}

int RostersTableController::arrangedRowOfRosterId(const QUuid& rosterId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const RosterPtr roster = rosterAt(row);
        if (roster && roster->rosterId() == rosterId)
            return row;
    }
    return -1;
}

bool RostersTableController::removeRoster(const RosterPtr& roster)
{
    if (!roster)
        return false;
    // A temporary node is enough, because removeObject matches nodes by their roster entry.
    const RosterNode::Ptr fresh = RosterNode::rosterNodeWithRoster(roster);
    return m_content.removeObject(*fresh);
}

bool RostersTableController::removeAtArrangedIndex(int arrangedRow)
{
    const RosterPtr roster = rosterAt(arrangedRow);
    return roster && removeRoster(roster);
}

void RostersTableController::setSortDescriptors(const QList<SortDescriptor>& descriptors)
{
    m_descriptors = descriptors;
    invalidate();
}

void RostersTableController::applyTreeSortOrder(qint64 order)
{
    const int column = order == 1 ? RosterTableModel::LastName : RosterTableModel::FirstName;
    QList<SortDescriptor> rest = m_descriptors;
    const SortDescriptor prototype{column, true};
    // Only an ascending key for this column is removed. A descending one may stay behind the new
    // leader, where it never decides: rows that reach it are already equal in that column.
    rest.removeAll(prototype);
    rest.prepend(prototype);
    setSortDescriptors(rest);
}

void RostersTableController::sortByColumnClicked(int column)
{
    if (column < 0 || column >= RosterTableModel::Warning)
        return;
    QList<SortDescriptor> rest = m_descriptors;
    bool ascending = true;
    // With last name leading in ascending order, a click on it gives descending. A click on gender
    // then puts gender first, ascending, and keeps last name descending behind it.
    if (!rest.isEmpty() && rest.first().column == column)
        ascending = !rest.first().ascending;
    rest.erase(std::remove_if(rest.begin(), rest.end(), [column](const SortDescriptor& d) { return d.column == column; }),
               rest.end());
    rest.prepend({column, ascending});
    setSortDescriptors(rest);
}

bool RostersTableController::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    for (const SortDescriptor& descriptor : m_descriptors) {
        const QVariant a = m_content.data(left.siblingAtColumn(descriptor.column), Qt::EditRole);
        const QVariant b = m_content.data(right.siblingAtColumn(descriptor.column), Qt::EditRole);
        int order = 0;
        // These two columns compare as numbers, so pedometer 9 comes before 10; as text, 10 would
        // come first.
        if (descriptor.column == RosterTableModel::Gender || descriptor.column == RosterTableModel::PedometerNumber)
            order = a.toLongLong() < b.toLongLong() ? -1 : (a.toLongLong() > b.toLongLong() ? 1 : 0);
        else
            order = a.toString().toLower().localeAwareCompare(b.toString().toLower());
        // The first key that differs decides, and later keys are read only on a tie.
        if (order != 0)
            return descriptor.ascending ? order < 0 : order > 0;
    }
    // Equal keys fall back on the names, then the class's own order.
    for (int column : {int(RosterTableModel::LastName), int(RosterTableModel::FirstName)}) {
        const int order = m_content.data(left.siblingAtColumn(column), Qt::EditRole).toString().toLower().localeAwareCompare(
            m_content.data(right.siblingAtColumn(column), Qt::EditRole).toString().toLower());
        if (order != 0)
            return order < 0;
    }
    // The indexes belong to the content model, so rows with equal keys and names keep their
    // content order.
    return left.row() < right.row();
}
