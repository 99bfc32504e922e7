/*
 * Keeps a Qt tree view in step with a tree model whose nodes hold the open state and whose
 * selection model the view shares. Changes from the controller are copied into the view with
 * m_syncing set, so that the signals they raise are not taken for the user's. The user's own
 * changes go the other way, and an expansion the controller turns down is undone. A mouse press
 * fills the m_press members, which selectionCommand, the release and startDrag read afterwards.
 * For drops the view only finds and outlines the target row; the drag controller decides.
 */
#include "VXPOutlineView.h"

#include "ClassTreeController.h"
#include "OutlineViewController.h"
#include "OutlineViewDragController.h"
#include "Scheduler.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QString kSortOrderKey = QStringLiteral("kDefaultStortOrderUserDefaults");
}

VXPOutlineView::VXPOutlineView(ClassTreeController* controller, QWidget* parent)
    : QTreeView(parent), m_controller(controller)
{
    setHeaderHidden(true);
    setFocusPolicy(Qt::NoFocus);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setExpandsOnDoubleClick(false);

    m_sortMenu = new QMenu(Strings::localized(QStringLiteral("Sort")), this);
    m_sortMenu->addAction(Strings::localized(QStringLiteral("Sort By First Name")), this,
                          &VXPOutlineView::sortByFirstName);
    m_sortMenu->addAction(Strings::localized(QStringLiteral("Sort By Last Name")), this,
                          &VXPOutlineView::sortByLastName);

    OutlineViewController& tree = controller->treeController();
    setModel(&tree);
    // setModel gives the view a selection model of its own, and setSelectionModel replaces it
    // without deleting it. The pointer is therefore taken between the two calls and the unused
    // object let go. The model has to be set first, because Qt accepts only a selection model that
    // works on the view's current model.
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(tree.selectionModel());
    if (own && own != tree.selectionModel())
        own->deleteLater();
    // Read once here because the signal below reports only later changes.
    setSelectionMode(controller->allowsMultipleSelection() ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);

    connect(controller, &ClassTreeController::allowsMultipleSelectionChanged, this, [this](bool on) {
        setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    });
    connect(controller, &ClassTreeController::scrollToNode, this, [this](ColoredTreeNode* node) {
        if (m_controller)
            scrollTo(m_controller->treeController().indexForNode(node));
    });
    connect(&tree, &OutlineViewController::expansionChanged, this, &VXPOutlineView::followExpansion);
    // A reset makes Qt forget which rows are open, and inserted or moved rows may bring nodes that
    // are already open, so the whole tree is compared again.
    connect(&tree, &QAbstractItemModel::modelReset, this, &VXPOutlineView::syncExpansion);
    connect(&tree, &QAbstractItemModel::layoutChanged, this, &VXPOutlineView::syncExpansion);
    connect(&tree, &QAbstractItemModel::rowsInserted, this, &VXPOutlineView::syncExpansion);
    connect(&tree, &QAbstractItemModel::rowsMoved, this, &VXPOutlineView::syncExpansion);
    connect(this, &QTreeView::expanded, this, &VXPOutlineView::userExpanded);
    connect(this, &QTreeView::collapsed, this, &VXPOutlineView::userCollapsed);

    // The stored order is applied once the window has settled; a view gone by then does nothing.
    QPointer<VXPOutlineView> weak(this);
    Scheduler::shared().after(seconds(0.5), [weak] {
        if (weak)
            weak->applyStoredSortOrder();
    });
    // The tree may have held rows before the signals were connected.
    syncExpansion();
}

VXPOutlineView::~VXPOutlineView() = default;

void VXPOutlineView::applyStoredSortOrder()
{
    // Any value but 0 means last name first, the same reading as in TreeSortRules::compare.
    if (UserDefaults::shared().intValue(kSortOrderKey) != 0)
        sortByLastName();
    else
        sortByFirstName();
}

void VXPOutlineView::sortByFirstName()
{
    // The QPointer turns null if the controller is destroyed before the view.
    if (m_controller)
        m_controller->setTreeSortOrder(0);
}

void VXPOutlineView::sortByLastName()
{
    if (m_controller)
        m_controller->setTreeSortOrder(1);
}

QMenu* VXPOutlineView::menuForRow(const QModelIndex& index) const
{
    const ColoredTreeNode* node = OutlineViewController::nodeForIndex(index);
    if (!node)
        return nullptr;
    const auto kind = node->representedObjectClass();
    if (kind == ColoredTreeNode::Kind::PeClass || kind == ColoredTreeNode::Kind::Roster)
        return m_sortMenu;
    return nullptr;
}

void VXPOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = menuForRow(indexAt(event->pos())))
        menu->popup(event->globalPos());
    // Accepted even without a menu, so that the event does not travel on to the parent widget.
    event->accept();
}

// Qt calls this while it handles a press or release, to learn what the event does to the
// selection. The controller is asked only for a left press that would select something, and its
// refusal is kept in m_pressRefused for the release and for startDrag. The method is const, which
// is why that member is mutable.
QItemSelectionModel::SelectionFlags VXPOutlineView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const
{
    // The refused press's release must not select the row either.
    if (m_pressRefused)
        return QItemSelectionModel::NoUpdate;
    // Only the left button chooses rows: a row the right button selected would never reach
    // CurrentlySelected, since the row's action follows the left button alone.
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        && static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    if (!event || event->type() != QEvent::MouseButtonPress || !m_controller)
        return command;
    ColoredTreeNode* node = OutlineViewController::nodeForIndex(index);
    // A command that only clears, as for a press on empty space, chooses no row, so there is
    // nothing to ask.
    if (!node || !(command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle)))
        return command;
    // Pressing the one selected row again changes nothing. With two rows selected, a press on one
    // of them can drop the other, so that case still asks.
    if (selectionModel()->isSelected(index) && selectionModel()->selectedRows().size() == 1)
        return command;
    if (!m_controller->shouldSelectItem(node)) {
        m_pressRefused = true;
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

void VXPOutlineView::mousePressEvent(QMouseEvent* event)
{
    // Reset before the base class runs, because its handler calls selectionCommand, which may set
    // the flag again for this press.
    m_pressRefused = false;
    // A press left of the row's text is on its disclosure triangle, not on the row.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Position, row and offset are taken before the base class call, since the selection it makes
    // can open or close rows and move this one. For a row whose rectangle starts at x = 40, a
    // press at x = 30 is not counted as on the row.
    m_pressOnRow = event->button() == Qt::LeftButton && index.isValid()
        && pos.x() >= visualRect(index).left();
    m_pressedIndex = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressOffset = index.isValid() ? pos - visualRect(index).topLeft() : QPoint();
    QTreeView::mousePressEvent(event);
}

void VXPOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class asks selectionCommand once more here, so m_pressRefused must keep its value
    // until the end of this method.
    QTreeView::mouseReleaseEvent(event);
    const bool clicked = m_pressOnRow && event->button() == Qt::LeftButton;
    m_pressOnRow = false;
    // The click is the row's action even when the rows moved under the mouse meanwhile (the
    // selection closed another class); a click the upload guard refused changes nothing.
    if (clicked && !m_pressRefused && m_controller)
        m_controller->userClickedRow();
    m_pressRefused = false;
}

void VXPOutlineView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Qt would open every closed row above the index; the tree controller alone opens rows,
    // so a row below a closed one is not scrolled to.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        if (!isExpanded(up))
            return;
    }
    QTreeView::scrollTo(index, hint);
}

void VXPOutlineView::followExpansion(const QModelIndex& index, bool expanded)
{
    // The former value is put back instead of false, so that a call nested in syncExpansion does
    // not end the outer one's protection. setExpanded emits its signals before it returns, while
    // the flag is still set.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    setExpanded(index, expanded);
    m_syncing = wasSyncing;
}

void VXPOutlineView::syncExpansion()
{
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    syncExpansionBelow(QModelIndex());
    m_syncing = wasSyncing;
}

void VXPOutlineView::syncExpansionBelow(const QModelIndex& parent)
{
    QAbstractItemModel* tree = model();
    if (!tree)
        return;
    for (int row = 0; row < tree->rowCount(parent); ++row) {
        const QModelIndex index = tree->index(row, 0, parent);
        const ColoredTreeNode* node = OutlineViewController::nodeForIndex(index);
        if (!node)
            continue;
        // Only rows that differ are touched, which spares needless signals and layout work.
        if (isExpanded(index) != node->isExpanded())
            setExpanded(index, node->isExpanded());
        // Closed rows are entered too, so their descendants already have the right state when the
        // row is opened.
        syncExpansionBelow(index);
    }
}

// The view has already opened the row when this signal arrives. If the node is open as well, there
// is nothing to tell the controller.
void VXPOutlineView::userExpanded(const QModelIndex& index)
{
    if (m_syncing || !m_controller)
        return;
    ColoredTreeNode* node = OutlineViewController::nodeForIndex(index);
    if (!node || node->isExpanded())
        return;
    // Closing through followExpansion sets m_syncing, so userCollapsed does not report the undoing
    // as the user's own act.
    if (!m_controller->userExpandedItem(node))
        followExpansion(index, false);
}

void VXPOutlineView::userCollapsed(const QModelIndex& index)
{
    if (m_syncing || !m_controller)
        return;
    ColoredTreeNode* node = OutlineViewController::nodeForIndex(index);
    if (node && node->isExpanded())
        m_controller->userCollapsedItem(node);
}

ColoredTreeNode* VXPOutlineView::proposedParentAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    ColoredTreeNode* node = OutlineViewController::nodeForIndex(index);
    if (!node)
        return nullptr;
    // Near a row's edge the drop goes between rows, that is into the row's parent.
    const QRect rect = visualRect(index);
    // About a fifth of the row's height, kept within 2 to 12 pixels. A row 22 pixels high gives 4:
    // offsets 0 to 3 and 18 to 21 mean the parent, 4 to 17 the row itself. A row of 100 would give
    // 18 and is held to 12.
    const int margin = qBound(2, qRound(qreal(rect.height()) / 5.5), 12);
    if (pos.y() - rect.top() < margin || rect.bottom() - pos.y() < margin)
        return node->parentNode();
    return node;
}

ColoredTreeNode* VXPOutlineView::rowToDrag() const
{
    if (!m_controller)
        return nullptr;
    // The pressed row comes before the selection because they can differ, for instance with
    // several rows selected. The persistent index follows the row when it moves and turns invalid
    // when it is removed.
    if (m_pressedIndex.isValid()) {
        if (ColoredTreeNode* pressed = OutlineViewController::nodeForIndex(m_pressedIndex))
            return pressed;
    }
    const QList<ColoredTreeNode*> selected = m_controller->treeController().selectedNodes();
    return selected.isEmpty() ? nullptr : selected.first();
}

QPoint VXPOutlineView::dragHotSpot() const
{
    return m_pressedIndex.isValid() ? m_pressOffset : QPoint();
}

void VXPOutlineView::startDrag(Qt::DropActions)
{
    // A press the upload guard refused must not drag the row that stayed selected.
    if (!m_controller || m_pressRefused)
        return;
    OutlineViewController& tree = m_controller->treeController();
    QList<ColoredTreeNode::Ptr> items;
    // The shared pointer stays in the list until this method returns, and so through the whole
    // drag.
    if (ColoredTreeNode* pressed = rowToDrag())
        items << tree.sharedNode(pressed);
    if (items.isEmpty() || !items.first())
        return;
    // A press that became a drag is no longer a click, so a later release must not call
    // userClickedRow.
    m_pressOnRow = false;
    OutlineViewDragController& drag = m_controller->dragController();
    auto* session = new QDrag(this);
    session->setMimeData(drag.draggingSessionWillBegin(items));
    // The dragged row goes with the pointer, as it looked where it was picked up.
    const QRect row = visualRect(tree.indexForNode(items.first().get()));
    const QRect shown = row.intersected(viewport()->rect());
    if (!shown.isEmpty()) {
        session->setPixmap(viewport()->grab(shown));
        // The picture holds only the visible part of the row, so the hot spot shifts by what is
        // cut off. If the top 10 pixels are scrolled away, a press at offset (30, 15) becomes (30,
        // 5).
        session->setHotSpot(dragHotSpot() - (shown.topLeft() - row.topLeft()));
    }
    // exec returns only when the drag is over, and events run meanwhile, so m_controller is tested
    // again afterwards. Its result is not used: unlike Qt's own startDrag, this one removes no
    // rows after a move, which is left to acceptDrop.
    session->exec(Qt::MoveAction, Qt::MoveAction);
    if (m_controller)
        m_controller->dragController().draggingSessionEnded();
}

void VXPOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Whether the drag is this tree's own is decided by its data, which only our drag made.
    if (m_controller && event->mimeData()->hasFormat(OutlineViewDragController::pboardType())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void VXPOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    // Called first, so that the accept or ignore below replaces the base class's answer.
    QTreeView::dragMoveEvent(event); // auto-scroll and the drop indicator
    const QPoint pos = event->position().toPoint();
    ColoredTreeNode* target = proposedParentAt(pos);
    if (m_controller && m_controller->dragController().validateDrop(event->mimeData(), target)) {
        setDropTarget(m_controller->treeController().indexForNode(target));
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    setDropTarget({});
    event->ignore();
}

void VXPOutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTarget({});
    QTreeView::dragLeaveEvent(event);
}

void VXPOutlineView::setDropTarget(const QModelIndex& index)
{
    // Move events come in quick succession, and a repaint is needed only when the target row
    // changes.
    if (m_dropTarget == index)
        return;
    m_dropTarget = index;
    viewport()->update();
}

void VXPOutlineView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (!m_dropTarget.isValid())
        return;
    // The model says no to every drop (the tree decides), so Qt draws no indicator of its own.
    QRect row = visualRect(m_dropTarget);
    row.setLeft(0);
    // QRect's right edge is inclusive, hence the 1 taken off: a viewport 200 wide ends at 199.
    // Shrinking by one pixel on each side keeps the two-pixel pen inside the row.
    row.setRight(viewport()->width() - 1);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRoundedRect(row.adjusted(1, 1, -1, -1), 3, 3);
}

void VXPOutlineView::dropEvent(QDropEvent* event)
{
    setDropTarget({});
    const QPoint pos = event->position().toPoint();
    // Worked out afresh from the drop position, since the outlined row has just been cleared.
    ColoredTreeNode* target = proposedParentAt(pos);
    bool moved = false;
    if (m_controller)
        moved = m_controller->dragController().acceptDrop(event->mimeData(), target);
    if (moved) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    // The base class's dropEvent is not called, so its tidying is done here; without it the view
    // would go on scrolling or stay in its dragging state.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
