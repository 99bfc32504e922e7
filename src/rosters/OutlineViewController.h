#pragma once

#include "ColoredTreeNode.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QList>

#include <functional>
#include <optional>

using IndexPath = QList<int>;

// The class tree's item model and tree controller in one: it holds the instructor nodes, keeps
// each sibling list in its arranged order (re-sorted only when asked), the selection and the
// open state of every row. The view shows it; tests drive it without a view.
class OutlineViewController : public QAbstractItemModel {
    Q_OBJECT
public:
    // The model objects of two sibling rows → -1 the first goes first, 0 same place, 1 the second.
    using Comparator = std::function<int(const ModelObjectPtr&, const ModelObjectPtr&)>;

    explicit OutlineViewController(QObject* parent = nullptr);
    ~OutlineViewController() override;

    // The whole tree: a new content replaces the old one, its selection and its open rows.
    void setContent(QList<ColoredTreeNode::Ptr> instructors);
    const QList<ColoredTreeNode::Ptr>& arrangedObjects() const { return m_root->m_children; }
    ColoredTreeNode* descendantNodeAtIndexPath(const IndexPath& path) const;
    QModelIndex indexForNode(const ColoredTreeNode* node) const;
    static ColoredTreeNode* nodeForIndex(const QModelIndex& index);
    // The node's own handle, for callers that keep it beyond the tree's lifetime.
    ColoredTreeNode::Ptr sharedNode(const ColoredTreeNode* node) const;

    // The first row in pre-order whose model object equals the given one.
    std::optional<IndexPath> indexPathOfObject(const ModelObjectPtr& object) const;
    static std::optional<IndexPath> indexPathOfObject(const ModelObjectPtr& object,
                                                      const QList<ColoredTreeNode::Ptr>& nodes);

    ColoredTreeNode* nodeOfObject(const ModelObjectPtr& object) const;
    // The first row below `parent` (nullptr: the top level) that shows the object.
    ColoredTreeNode* childWithObject(const ColoredTreeNode* parent, const ModelObjectPtr& object) const;
    // The class's row, found down its instructor and grade rows.
    ColoredTreeNode* classNodeOf(const PeClassPtr& peClass) const;
    // Every class row, in arranged order.
    QList<ColoredTreeNode*> classNodes() const;

    // Inserts at an arranged index path; the parent path must exist and the index fit.
    bool insertObject(ColoredTreeNode::Ptr node, const IndexPath& path);
    // Several nodes at once, the first at `path`, the others after it (a class list's students).
    bool insertObjects(const QList<ColoredTreeNode::Ptr>& nodes, const IndexPath& path);
    // The removed node, or nothing when the path names no row.
    ColoredTreeNode::Ptr removeObjectAtIndexPath(const IndexPath& path);
    bool removeNode(ColoredTreeNode* node);
    // Moves a node (with its rows below) under another parent at `path`.
    bool moveNode(ColoredTreeNode* node, const IndexPath& path);

    void setSortComparator(Comparator comparator) { m_comparator = std::move(comparator); }
    // Re-sorts every sibling list; selection and open rows stay on their nodes.
    void rearrangeObjects();

    // Open state of a row. Only a row with rows below it can be open.
    void setExpanded(ColoredTreeNode* node, bool expanded);

    // The selection, as the tree controller keeps it.
    QItemSelectionModel* selectionModel() { return &m_selection; }
    QList<ColoredTreeNode*> selectedNodes() const; // in index-path order
    std::optional<IndexPath> selectionIndexPath() const;
    QList<IndexPath> selectionIndexPaths() const;
    void setSelectionIndexPath(const IndexPath& path);
    void setSelectionIndexPaths(const QList<IndexPath>& paths);
    void addSelectionIndexPath(const IndexPath& path);
    void removeSelectionIndexPaths(const QList<IndexPath>& paths);
    void clearSelection();

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

signals:
    // A row was opened or closed; the view follows.
    void expansionChanged(const QModelIndex& index, bool expanded);

private:
    // The node that holds the rows of `parent`; the hidden root for the top level.
    ColoredTreeNode* holder(ColoredTreeNode* parent) const { return parent ? parent : m_root.get(); }
    const QList<ColoredTreeNode::Ptr>& siblingsOf(const ColoredTreeNode* parent) const;
    QList<ColoredTreeNode::Ptr>& siblingsOf(ColoredTreeNode* parent);
    void adopt(ColoredTreeNode* node);
    void release(ColoredTreeNode* node);
    void nodeChanged(ColoredTreeNode* node);
    void sortChildren(QList<ColoredTreeNode::Ptr>& list);

    ColoredTreeNode::Ptr m_root;
    Comparator m_comparator;
    QItemSelectionModel m_selection;
};
