#pragma once

#include <QPointer>
#include <QTreeView>

class ClassTreeController;
class ColoredTreeNode;
class QMenu;

// The class tree on screen. It never takes keyboard focus (rows are chosen with the mouse),
// offers the "Sort" menu on class and student rows, follows the tree controller's selection and
// open rows, and forwards the user's clicks, disclosure clicks and drags to the controller.
class VXPOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit VXPOutlineView(ClassTreeController* controller, QWidget* parent = nullptr);
    ~VXPOutlineView() override;

    // The menu shown for a row, or nothing (instructor rows, grade rows, empty space).
    QMenu* menuForRow(const QModelIndex& index) const;
    QMenu* sortMenu() const { return m_sortMenu; }

    void sortByFirstName();
    void sortByLastName();

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The row a drop at `pos` would go into; nullptr for the top level.
    ColoredTreeNode* proposedParentAt(const QPoint& pos) const;
    // The row the drag now over the view would be dropped into, outlined; invalid when none.
    QModelIndex dropTarget() const { return m_dropTarget; }
    // The row a drag starting now picks up: the one the mouse was pressed on, else the first
    // selected one.
    ColoredTreeNode* rowToDrag() const;
    // Where in that row the pointer took hold of it, so the row is drawn where it was picked up.
    QPoint dragHotSpot() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followExpansion(const QModelIndex& index, bool expanded);
    void syncExpansion();
    void syncExpansionBelow(const QModelIndex& parent);
    void userExpanded(const QModelIndex& index);
    void userCollapsed(const QModelIndex& index);
    void applyStoredSortOrder();
    void setDropTarget(const QModelIndex& index);

    QPointer<ClassTreeController> m_controller;
    QMenu* m_sortMenu = nullptr;
    bool m_syncing = false;
    mutable bool m_pressRefused = false;
    bool m_pressOnRow = false;
    // The press a drag starts from; Qt starts the drag only once the pointer moved on.
    QPersistentModelIndex m_pressedIndex;
    // Where in its row the press was; the row may have moved since (the press opened a class).
    QPoint m_pressOffset;
    QPersistentModelIndex m_dropTarget;
};
