#pragma once

#include "ModelTypes.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class StudentColoring;

// One row of the class tree: an instructor, grade, PE class or roster entry. It labels itself
// by its kind, colours roster rows by their reading state while colouring is on, and follows
// the changes of the model objects it shows (a student rostered in three classes relabels
// three rows).
class ColoredTreeNode : public QObject, public std::enable_shared_from_this<ColoredTreeNode> {
    Q_OBJECT
public:
    enum class Kind { Roster, PeClass, Grade, Instructor };
    using Ptr = std::shared_ptr<ColoredTreeNode>;

    // `coloring` may be null: the row is then never coloured.
    static Ptr treeNodeWithRepresentedObject(ModelObjectPtr object,
                                             const StudentColoring* coloring = nullptr);
    explicit ColoredTreeNode(ModelObjectPtr object, const StudentColoring* coloring = nullptr);
    ~ColoredTreeNode() override;

    ModelObjectPtr representedObject() const { return m_object; }
    Kind representedObjectClass() const { return m_kind; }
    QString representedObjectString() const { return m_label; }
    void setRepresentedObjectString(const QString& label);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // The colour of a reading state: the table entry for 0 to 6, the label colour otherwise.
    static QColor colorForWorkout(qint64 workoutRecorded);

    // Same node, or a node of an equal model object.
    bool isEqual(const ColoredTreeNode* other) const;
    size_t hash() const;

    // A row dragged out of the tree carries its label as plain text.
    static QStringList writableTypesForPasteboard();
    QVariant pasteboardPropertyListForType(const QString& type) const;

    // The tree around the node; only the tree's item model changes it.
    // Nothing for an instructor row: the top level has no node.
    ColoredTreeNode* parentNode() const { return (m_parent && !m_parent->m_isRoot) ? m_parent : nullptr; }
    const QList<Ptr>& childNodes() const { return m_children; }
    int childCount() const { return int(m_children.size()); }
    ColoredTreeNode* childAt(int index) const;
    int indexOf(const ColoredTreeNode* child) const;
    // Index path from the top level, e.g. [i, g, c] for a class.
    QList<int> indexPath() const;
    bool isExpanded() const { return m_expanded; }

    // For building a tree before it is handed to the item model.
    void appendChild(Ptr child);

signals:
    void labelChanged(ColoredTreeNode* node);
    // The row must be drawn again (the delegate's redrawItem).
    void colorChanged(ColoredTreeNode* node);

private:
    friend class OutlineViewController;

    void observe();
    void observeStudent();
    void dropStudentObservations();
    void studentReplaced();
    void readingStateChanged();
    void relabel();

    ModelObjectPtr m_object;
    Kind m_kind;
    QString m_label;
    QColor m_color;
    QPointer<const StudentColoring> m_coloring;

    ColoredTreeNode* m_parent = nullptr;
    QList<Ptr> m_children;
    bool m_expanded = false;
    bool m_isRoot = false;

    QList<QMetaObject::Connection> m_studentConnections;
};
