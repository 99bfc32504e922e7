/*
 * Carries a drag within the class tree from its first row to the finished move. Starting a drag
 * stores the first row and the mime object handed out, validation compares later drops with that
 * pair, and an accepted drop goes on to the class tree controller's moveNode. A drop can therefore
 * pass only between draggingSessionWillBegin and draggingSessionEnded.
 */
#include "OutlineViewDragController.h"

#include "ClassTreeController.h"
#include "TreeModelAccess.h"

#include <QMimeData>

QString OutlineViewDragController::pboardType()
{
    return QStringLiteral("MyCustomOutlineViewPboardType");
}

OutlineViewDragController::OutlineViewDragController(ClassTreeController* appDelegate, QObject* parent)
    : QObject(parent), m_appDelegate(appDelegate)
{
}

QMimeData* OutlineViewDragController::draggingSessionWillBegin(const QList<ColoredTreeNode::Ptr>& items)
{
    // An empty list leaves no dragged node, and isOwnDrag then refuses the drop even though mime
    // data was handed out.
    m_draggedNode = items.isEmpty() ? nullptr : items.first();
    auto* data = new QMimeData;
    data->setData(pboardType(), QByteArray());
    QStringList labels;
    for (const auto& item : items) {
        const QVariant text = item->pasteboardPropertyListForType(QStringLiteral("text/plain"));
        if (text.isValid())
            labels << text.toString();
    }
    if (!labels.isEmpty())
        data->setText(labels.join(QLatin1Char('\n')));
    // The QPointer only watches the object: once the mime data is destroyed it reads null, so
    // isOwnDrag never compares a stale address.
    m_dragData = data;
    return data;
}

void OutlineViewDragController::draggingSessionEnded()
{
    m_draggedNode.reset();
    m_dragData = nullptr;
}

bool OutlineViewDragController::isOwnDrag(const QMimeData* data) const
{
    return data && m_dragData && data == m_dragData.data() && data->hasFormat(pboardType())
        && m_draggedNode;
}

bool OutlineViewDragController::validateDrop(const QMimeData* data,
                                             const ColoredTreeNode* proposedParent) const
{
    if (!m_allowDragAndDrop || !proposedParent || !isOwnDrag(data))
        return false;
    // The dragged row must still be part of the tree (a rebuild may have dropped it).
    if (!m_appDelegate->treeController().indexForNode(m_draggedNode.get()).isValid())
        return false;
    using Kind = ColoredTreeNode::Kind;
    // The target must be exactly one level above the dragged kind, so a Roster fits a PeClass but
    // not a Grade.
    const Kind target = proposedParent->representedObjectClass();
    const Kind dragged = m_draggedNode->representedObjectClass();
    const bool pairFits = (target == Kind::Instructor && dragged == Kind::Grade)
        || (target == Kind::Grade && dragged == Kind::PeClass)
        || (target == Kind::PeClass && dragged == Kind::Roster);
    if (!pairFits)
        return false;
    const ModelObjectPtr currentParent = TreeModelAccess::parentObject(m_draggedNode->representedObject());
    // A drop onto the parent the row already has would change nothing, so it is refused.
    return currentParent.get() != proposedParent->representedObject().get();
}

bool OutlineViewDragController::acceptDrop(const QMimeData* data, ColoredTreeNode* proposedParent)
{
    if (!validateDrop(data, proposedParent))
        return false;
    return m_appDelegate->moveNode(m_draggedNode.get(), proposedParent);
}
