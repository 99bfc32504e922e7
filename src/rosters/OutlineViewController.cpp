/*
 * Presents a tree of nodes to Qt views as a one-column item model and keeps the selection over it.
 * A root that is not shown holds the top-level nodes. A model index carries a raw node pointer, so
 * the node must live as long as the index is in use. Callers name places by index path, a list of
 * child positions from the top, and changes to the rows are wrapped in the begin and end calls Qt
 * needs. Nodes entering the tree are connected by adopt so that their changes reach the views, and
 * release undoes that.
 */
#include "OutlineViewController.h"

#include "DisplayText.h"
#include "PeClass.h"
#include "SystemLog.h"
#include "TreeModelAccess.h"

#include <QBrush>

#include <algorithm>

OutlineViewController::OutlineViewController(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_shared<ColoredTreeNode>(nullptr)), m_selection(this)
{
    m_root->m_isRoot = true;
    SystemLog::write(QStringLiteral("init with base"));
}

OutlineViewController::~OutlineViewController()
{
    for (const auto& node : m_root->m_children)
        release(node.get());
}

// Old nodes are released before new ones are adopted, so a node found in both lists ends up
// connected and with its parent set.
void OutlineViewController::setContent(QList<ColoredTreeNode::Ptr> instructors)
{
    beginResetModel();
    for (const auto& node : m_root->m_children) {
        release(node.get());
        node->m_parent = nullptr;
    }
    m_root->m_children = std::move(instructors);
    for (const auto& node : m_root->m_children) {
        node->m_parent = m_root.get();
        adopt(node.get());
    }
    endResetModel();
    m_selection.clear();
}

// Path {1, 0} is the first child of the second top-level node. An empty path, or a position out of
// range at some level, gives null, which the other methods use to turn down a stale path.
ColoredTreeNode* OutlineViewController::descendantNodeAtIndexPath(const IndexPath& path) const
{
    if (path.isEmpty())
        return nullptr;
    ColoredTreeNode* node = nullptr;
    const QList<ColoredTreeNode::Ptr>* level = &m_root->m_children;
    for (int index : path) {
        if (index < 0 || index >= level->size())
            return nullptr;
        node = level->at(index).get();
        level = &node->m_children;
    }
    return node;
}

// The row is not stored in the node but searched for, which takes time in proportion to the number
// of siblings. A node missing from its parent's list gives an invalid index. So does null, and Qt
// reads an invalid parent index as the top level.
QModelIndex OutlineViewController::indexForNode(const ColoredTreeNode* node) const
{
    if (!node)
        return {};
    const auto& siblings = siblingsOf(node->m_parent);
    int row = -1;
    for (int i = 0; i < siblings.size(); ++i) {
        if (siblings.at(i).get() == node) {
            row = i;
            break;
        }
    }
    if (row < 0)
        return {};
    return createIndex(row, 0, const_cast<ColoredTreeNode*>(node));
}

ColoredTreeNode* OutlineViewController::nodeForIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    return static_cast<ColoredTreeNode*>(index.internalPointer());
}

ColoredTreeNode::Ptr OutlineViewController::sharedNode(const ColoredTreeNode* node) const
{
    if (!node)
        return {};
    for (const auto& sibling : siblingsOf(node->m_parent)) {
        if (sibling.get() == node)
            return sibling;
    }
    return {};
}

std::optional<IndexPath> OutlineViewController::indexPathOfObject(const ModelObjectPtr& object) const
{
    return indexPathOfObject(object, m_root->m_children);
}

// Searches depth first, a node before its children, so the first match in tree order wins if an
// object occurs more than once. A null object is refused at once, as it could match a node that
// has no object.
std::optional<IndexPath>
OutlineViewController::indexPathOfObject(const ModelObjectPtr& object,
                                         const QList<ColoredTreeNode::Ptr>& nodes)
{
    if (!object)
        return std::nullopt;
    for (const auto& node : nodes) {
        if (node->representedObject() == object)
            return node->indexPath();
        if (auto hit = indexPathOfObject(object, node->childNodes()))
            return hit;
    }
    return std::nullopt;
}

ColoredTreeNode* OutlineViewController::nodeOfObject(const ModelObjectPtr& object) const
{
    const auto path = indexPathOfObject(object);
    return path ? descendantNodeAtIndexPath(*path) : nullptr;
}

ColoredTreeNode* OutlineViewController::childWithObject(const ColoredTreeNode* parent,
                                                        const ModelObjectPtr& object) const
{
    if (!object)
        return nullptr;
    for (const auto& child : siblingsOf(parent)) {
        if (child->representedObject() == object)
            return child.get();
    }
    return nullptr;
}

// Climbs from the class to its grade and instructor in the data, then goes down the tree one level
// at a time, so the tree is not searched as a whole. A level that is not found gives null.
ColoredTreeNode* OutlineViewController::classNodeOf(const PeClassPtr& peClass) const
{
    const ModelObjectPtr grade = TreeModelAccess::parentObject(peClass);
    const ModelObjectPtr instructor = TreeModelAccess::parentObject(grade);
    ColoredTreeNode* instructorItem = childWithObject(nullptr, instructor);
    ColoredTreeNode* gradeItem = instructorItem ? childWithObject(instructorItem, grade) : nullptr;
    return gradeItem ? childWithObject(gradeItem, peClass) : nullptr;
}

QList<ColoredTreeNode*> OutlineViewController::classNodes() const
{
    QList<ColoredTreeNode*> nodes;
    for (const auto& instructorNode : arrangedObjects()) {
        for (const auto& gradeNode : instructorNode->childNodes()) {
            for (const auto& classItem : gradeNode->childNodes())
                nodes << classItem.get();
        }
    }
    return nodes;
}

bool OutlineViewController::insertObject(ColoredTreeNode::Ptr node, const IndexPath& path)
{
    return insertObjects({std::move(node)}, path);
}

// The path names the place of the first node and the rest follow: two nodes at {0, 2} become rows
// 2 and 3 under the first top-level node. A row equal to the number of siblings appends. When
// false is returned nothing has changed. A node still placed elsewhere must be taken out first,
// since its parent pointer is overwritten here.
bool OutlineViewController::insertObjects(const QList<ColoredTreeNode::Ptr>& nodes, const IndexPath& path)
{
    if (nodes.isEmpty() || path.isEmpty() || nodes.contains(nullptr))
        return false;
    const IndexPath parentPath = path.mid(0, path.size() - 1);
    ColoredTreeNode* parentNode = nullptr;
    if (!parentPath.isEmpty()) {
        parentNode = descendantNodeAtIndexPath(parentPath);
        if (!parentNode)
            return false;
    }
    auto& siblings = siblingsOf(parentNode);
    const int row = path.last();
    if (row < 0 || row > siblings.size())
        return false;
    beginInsertRows(indexForNode(parentNode), row, row + int(nodes.size()) - 1);
    siblings.insert(row, nodes.size(), nullptr);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const ColoredTreeNode::Ptr& node = nodes.at(i);
        node->m_parent = holder(parentNode);
        siblings[row + i] = node;
        adopt(node.get());
    }
    endInsertRows();
    return true;
}

ColoredTreeNode::Ptr OutlineViewController::removeObjectAtIndexPath(const IndexPath& path)
{
    ColoredTreeNode* node = descendantNodeAtIndexPath(path);
    if (!node)
        return {};
    ColoredTreeNode::Ptr keep = sharedNode(node);
    removeNode(node);
    return keep;
}

bool OutlineViewController::removeNode(ColoredTreeNode* node)
{
    const QModelIndex index = indexForNode(node);
    if (!index.isValid())
        return false;
    // The parent is noted now because m_parent is cleared below, and keep holds the node alive
    // after the list has dropped it.
    ColoredTreeNode* parentNode = node->parentNode();
    auto& siblings = siblingsOf(parentNode);
    ColoredTreeNode::Ptr keep = siblings.at(index.row());
    beginRemoveRows(index.parent(), index.row(), index.row());
    siblings.removeAt(index.row());
    release(node);
    node->m_parent = nullptr;
    endRemoveRows();
    // A node without children may not stay expanded. This waits until endRemoveRows, so that
    // listeners of expansionChanged see a finished model.
    if (parentNode && parentNode->m_children.isEmpty() && parentNode->m_expanded)
        setExpanded(parentNode, false);
    return true;
}

// The last path position is the row the node has after the move. With siblings A, B, C, D, moving
// A to row 2 gives Qt the destination 3; A is then taken out and inserted at 2, which leaves B, C,
// A, D. Moving a node to its own row succeeds without a signal. The parent path is resolved before
// the node is taken out.
bool OutlineViewController::moveNode(ColoredTreeNode* node, const IndexPath& path)
{
    const QModelIndex from = indexForNode(node);
    if (!from.isValid() || path.isEmpty())
        return false;
    const IndexPath parentPath = path.mid(0, path.size() - 1);
    ColoredTreeNode* newParent = parentPath.isEmpty() ? nullptr : descendantNodeAtIndexPath(parentPath);
    if (!parentPath.isEmpty() && !newParent)
        return false;
    // A node cannot go below itself.
    for (ColoredTreeNode* up = newParent; up; up = up->m_parent) {
        if (up == node)
            return false;
    }
    ColoredTreeNode* oldParent = node->parentNode();
    auto& target = siblingsOf(newParent);
    int row = path.last();
    const int maxRow = int(target.size()) - (oldParent == newParent ? 1 : 0);
    if (row < 0 || row > maxRow)
        return false;
    // Qt counts the destination row before the source row is taken out.
    const int destinationRow = (oldParent == newParent && row > from.row()) ? row + 1 : row;
    if (oldParent == newParent && (destinationRow == from.row() || destinationRow == from.row() + 1))
        return true;
    if (!beginMoveRows(from.parent(), from.row(), from.row(), indexForNode(newParent), destinationRow))
        return false;
    auto& source = siblingsOf(oldParent);
    ColoredTreeNode::Ptr keep = source.takeAt(from.row());
    // There is no release or adopt here: the node stays in this model and keeps its connections.
    node->m_parent = holder(newParent);
    siblingsOf(newParent).insert(row, keep);
    endMoveRows();
    if (oldParent && oldParent->m_children.isEmpty() && oldParent->m_expanded)
        setExpanded(oldParent, false);
    return true;
}

// The sort is stable, so nodes the comparator calls equal keep their order. Without a comparator
// nothing is reordered at any level.
void OutlineViewController::sortChildren(QList<ColoredTreeNode::Ptr>& list)
{
    if (m_comparator) {
        std::stable_sort(list.begin(), list.end(),
                         [this](const ColoredTreeNode::Ptr& a, const ColoredTreeNode::Ptr& b) {
                             return m_comparator(a->representedObject(), b->representedObject()) < 0;
                         });
    }
    for (const auto& node : list)
        sortChildren(node->m_children);
}

void OutlineViewController::rearrangeObjects()
{
    // Emitted before the persistent indexes are listed, since listeners may create more of them in
    // answer to this signal.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<ColoredTreeNode*> nodes;
    nodes.reserve(before.size());
    for (const QModelIndex& index : before)
        nodes << nodeForIndex(index);
    // Sorting changes rows but not nodes, so the nodes noted above lead to the new indexes: an
    // index at row 0 whose node sorts to row 3 is handed on as row 3. Without this, a selected row
    // would pass to another node.
    sortChildren(m_root->m_children);
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const QModelIndex moved = indexForNode(nodes[i]);
        after << (moved.isValid() ? moved.siblingAtColumn(before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// A node without children cannot be expanded, and a call that changes nothing sends no signal. For
// a node outside the tree the flag changes silently.
void OutlineViewController::setExpanded(ColoredTreeNode* node, bool expanded)
{
    if (!node)
        return;
    if (expanded && node->m_children.isEmpty())
        return;
    if (node->m_expanded == expanded)
        return;
    node->m_expanded = expanded;
    const QModelIndex index = indexForNode(node);
    if (index.isValid())
        emit expansionChanged(index, expanded);
}

QList<ColoredTreeNode*> OutlineViewController::selectedNodes() const
{
    QList<ColoredTreeNode*> nodes;
    for (const IndexPath& path : selectionIndexPaths()) {
        if (ColoredTreeNode* node = descendantNodeAtIndexPath(path))
            nodes << node;
    }
    return nodes;
}

std::optional<IndexPath> OutlineViewController::selectionIndexPath() const
{
    const QList<IndexPath> paths = selectionIndexPaths();
    if (paths.isEmpty())
        return std::nullopt;
    return paths.first();
}

QList<IndexPath> OutlineViewController::selectionIndexPaths() const
{
    QList<IndexPath> paths;
    for (const QModelIndex& index : m_selection.selectedRows(0)) {
        if (ColoredTreeNode* node = nodeForIndex(index))
            paths << node->indexPath();
    }
    // The selection model lists rows in the order of its ranges; sorting lets selectionIndexPath
    // return the first path in order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void OutlineViewController::setSelectionIndexPath(const IndexPath& path)
{
    setSelectionIndexPaths({path});
}

// Paths that lead to no node are skipped. The others go into one select call, so listeners hear of
// one change and not one per row. With none left, the selection is cleared.
void OutlineViewController::setSelectionIndexPaths(const QList<IndexPath>& paths)
{
    QItemSelection selection;
    for (const IndexPath& path : paths) {
        const QModelIndex index = indexForNode(descendantNodeAtIndexPath(path));
        if (index.isValid())
            selection.select(index, index);
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without altering the selection just made.
    if (!selection.isEmpty())
        m_selection.setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
}

void OutlineViewController::addSelectionIndexPath(const IndexPath& path)
{
    const QModelIndex index = indexForNode(descendantNodeAtIndexPath(path));
    if (index.isValid())
        m_selection.select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void OutlineViewController::removeSelectionIndexPaths(const QList<IndexPath>& paths)
{
    QItemSelection selection;
    for (const IndexPath& path : paths) {
        const QModelIndex index = indexForNode(descendantNodeAtIndexPath(path));
        if (index.isValid())
            selection.select(index, index);
    }
    m_selection.select(selection, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// Leaves the current index in place, unlike the clear call in setContent.
void OutlineViewController::clearSelection()
{
    m_selection.clearSelection();
}

QModelIndex OutlineViewController::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (parent.isValid() && parent.column() != 0)
        return {};
    const auto& siblings = siblingsOf(nodeForIndex(parent));
    if (row >= siblings.size())
        return {};
    return createIndex(row, column, siblings.at(row).get());
}

QModelIndex OutlineViewController::parent(const QModelIndex& child) const
{
    ColoredTreeNode* node = nodeForIndex(child);
    if (!node)
        return {};
    return indexForNode(node->parentNode());
}

int OutlineViewController::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(siblingsOf(nodeForIndex(parent)).size());
}

int OutlineViewController::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant OutlineViewController::data(const QModelIndex& index, int role) const
{
    const ColoredTreeNode* node = nodeForIndex(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText::cut(node->representedObjectString());
    case Qt::ForegroundRole:
        // An invalid color gives no value, so the view keeps its own text color.
        return node->color().isValid() ? QVariant(QBrush(node->color())) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags OutlineViewController::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can be dragged and dropped on; empty space has no item, gets no flags and so takes no
    // drop.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

const QList<ColoredTreeNode::Ptr>& OutlineViewController::siblingsOf(const ColoredTreeNode* parent) const
{
    return holder(const_cast<ColoredTreeNode*>(parent))->m_children;
}

QList<ColoredTreeNode::Ptr>& OutlineViewController::siblingsOf(ColoredTreeNode* parent)
{
    return holder(const_cast<ColoredTreeNode*>(parent))->m_children;
}

// Also sets the parent pointers below the node, as a subtree may have been built before it came
// here. UniqueConnection keeps a second adopt from sending each change to the views twice.
void OutlineViewController::adopt(ColoredTreeNode* node)
{
    connect(node, &ColoredTreeNode::labelChanged, this, &OutlineViewController::nodeChanged,
            Qt::UniqueConnection);
    connect(node, &ColoredTreeNode::colorChanged, this, &OutlineViewController::nodeChanged,
            Qt::UniqueConnection);
    for (const auto& child : node->m_children) {
        child->m_parent = node;
        adopt(child.get());
    }
}

// Parent pointers inside the subtree stay, so a removed branch can be inserted again whole.
void OutlineViewController::release(ColoredTreeNode* node)
{
    disconnect(node, nullptr, this, nullptr);
    for (const auto& child : node->m_children)
        release(child.get());
}

void OutlineViewController::nodeChanged(ColoredTreeNode* node)
{
    // A node that is not in the tree has no valid index, and its change is then not announced.
    const QModelIndex index = indexForNode(node);
    if (index.isValid())
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::ForegroundRole});
}
