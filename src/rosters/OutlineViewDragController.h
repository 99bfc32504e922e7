#pragma once

#include "ColoredTreeNode.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ClassTreeController;
class QMimeData;

// Drag and drop inside the class tree: grades onto another instructor, classes onto another
// grade, students onto another class. Only this tree's own drag is ever accepted.
class OutlineViewDragController : public QObject {
    Q_OBJECT
public:
    // The private type that marks a drag inside the class tree; its data is empty.
    static QString pboardType();

    explicit OutlineViewDragController(ClassTreeController* appDelegate, QObject* parent = nullptr);

    bool allowDragAndDrop() const { return m_allowDragAndDrop; }
    void setDragAndDropAllowed(bool allowed) { m_allowDragAndDrop = allowed; }

    // Start of a drag: remembers the first dragged row and gives the drag's data (the private
    // type, and the rows' labels as plain text). The caller owns the data.
    QMimeData* draggingSessionWillBegin(const QList<ColoredTreeNode::Ptr>& items);
    // End of a drag, dropped or not: the dragged row is forgotten.
    void draggingSessionEnded();
    ColoredTreeNode::Ptr draggedNode() const { return m_draggedNode; }

    // Whether the drag may be dropped into `proposedParent` (nullptr: the top level) as a move.
    bool validateDrop(const QMimeData* data, const ColoredTreeNode* proposedParent) const;
    // Performs the move; false when the drop is refused.
    bool acceptDrop(const QMimeData* data, ColoredTreeNode* proposedParent);

private:
    bool isOwnDrag(const QMimeData* data) const;

    ClassTreeController* m_appDelegate;
    bool m_allowDragAndDrop = false;
    ColoredTreeNode::Ptr m_draggedNode;
    QPointer<const QMimeData> m_dragData;
};
