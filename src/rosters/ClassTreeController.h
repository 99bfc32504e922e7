#pragma once

#include "ColoredTreeNode.h"
#include "OutlineViewController.h"
#include "OutlineViewDragController.h"
#include "StudentColoring.h"
#include "StudentWrapper.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class ClassTreeHost;
class FreePedometer;
class DataModel;

// The application's operations on the class tree, apart from any window: building it from the
// open database, adding, renaming and removing at every level in step with the file, copying the
// selection into CurrentlySelected, ordering the rows, keeping one class open, the upload tab's
// selection guard, and moving rows by drag and drop. The outline view only shows the tree
// controller and forwards the user's clicks here.
class ClassTreeController : public QObject {
    Q_OBJECT
public:
    explicit ClassTreeController(ClassTreeHost* host, QObject* parent = nullptr);
    ~ClassTreeController() override;

    OutlineViewController& treeController() { return m_tree; }
    OutlineViewDragController& dragController() { return m_drag; }
    const StudentColoring& studentColoring() const { return m_coloring; }
    DataModel* dataModel() const;

    // Modes the tab switch sets.
    bool shouldColorStudents() const { return m_coloring.isOn(); }
    void setShouldColorStudents(bool on) { m_coloring.setOn(on); }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allowed);
    void setDragAndDropAllowed(bool allowed) { m_drag.setDragAndDropAllowed(allowed); }

    // Student order: 1 by last name, 0 by first name; kept in the user defaults.
    qint64 treeSortOrder() const { return m_treeSortOrder; }
    void setTreeSortOrder(qint64 order);
    // What the view does shortly after it is made: applies the stored order.
    void applyStoredSortOrder();

    // Building: the tree of the given database (instructors and grades open, classes closed).
    void buildTree(DataModel* dataModel);

    // Adding, renaming and removing, in step with the database.
    void addNewInstructorToCurrentDatabase();
    void addNewGradeToCurrentInstructor();
    void addNewPeClassToCurrentGrade();
    RosterPtr addNewStudentToCurrentPeClassWithStudent(const StudentPtr& student);
    // False when a row could not be stored: the rows added before it are taken out again and
    // `failedRow` (when given) gets the row.
    bool addStudentsToCurrentClass(const QList<StudentWrapper>& rows, StudentWrapper* failedRow = nullptr);
    void updateInstructorName(const QString& name);
    void updateGradeName(const QString& name);
    void updatePeClassName(const QString& name);
    void updateStudent(const RosterPtr& roster, qint64 pedometerNumber);
    void removeCurrentInstructor();
    void removeCurrentGrade();
    void removeCurrentPeClass();
    void removeCurrentRoster();
    // Takes the entry's row out of the tree only; the database is not touched.
    void removeRoster(const RosterPtr& roster);
    void rosterSelectedInTable(const RosterPtr& roster);

    // Copies the selection into CurrentlySelected. `byClick` is the outline view's own action.
    void outlineSelected(bool byClick);

    // A free pedometer for a new entry of the class; `reserved` numbers are never handed out.
    PedometerPtr getAvailablePedometerForClass(const PeClassPtr& peClass,
                                               const QSet<qint64>& reserved = {});

    // Ordering.
    void updateSort();
    int sortNodes(const ModelObjectPtr& a, const ModelObjectPtr& b) const;

    // Navigation.
    void selectClass(const PeClassPtr& peClass);
    void expandClass(const PeClassPtr& peClass);
    void collapseClass(const PeClassPtr& peClass);
    void closeAllButOneClass(const PeClassPtr& peClass);
    // Opens or closes a row as the outline view would, telling nodeExpanded of an opened row.
    void expandItem(ColoredTreeNode* node);
    void collapseItem(ColoredTreeNode* node);
    bool isItemExpanded(const ColoredTreeNode* node) const;
    void nodeExpanded(ColoredTreeNode* node);
    void nodeSelected();

    // The upload tab's guard; true lets the row be selected.
    bool shouldSelectItem(ColoredTreeNode* node);
    // A new bad-read list: the guard asks again.
    void forgetLastShouldSelectClass() { m_lastShouldSelectClass.reset(); }
    ColoredTreeNode::Ptr lastShouldSelectClass() const { return m_lastShouldSelectClass; }

    // What the user does in the outline view.
    void userClickedRow() { outlineSelected(true); }
    // The disclosure triangle; false when the row must stay closed.
    bool userExpandedItem(ColoredTreeNode* node);
    void userCollapsedItem(ColoredTreeNode* node) { collapseItem(node); }

    // Drag and drop: moves a grade, class or student under another parent.
    bool moveNode(ColoredTreeNode* node, ColoredTreeNode* newParent);

signals:
    void treeSortOrderChanged(qint64 order);
    void allowsMultipleSelectionChanged(bool allowed);
    // The tree was rebuilt; the view reloads.
    void treeReloaded();
    // A row should be shown (scrolled into view).
    void scrollToNode(ColoredTreeNode* node);

private:
    ColoredTreeNode::Ptr makeNode(const ModelObjectPtr& object);
    PedometerPtr takeFreePedometer(const PeClassPtr& peClass, FreePedometer& pedometers);
    // The student's entry in the class with a free pedometer; the class tells the tree of it.
    RosterPtr makeEntry(const PeClassPtr& peClass, const StudentPtr& student, FreePedometer& pedometers);
    // Gives the entry the numbered pedometer unless another entry of its class holds it.
    void assignPedometer(const RosterPtr& roster, qint64 pedometerNumber, FreePedometer& pedometers);
    void watchClass(const PeClassPtr& peClass);
    void watchClassesBelow(const ColoredTreeNode* node);
    void rosterAddedToClass(const PeClassPtr& peClass, const RosterPtr& roster);
    void rosterRemovedFromClass(const PeClassPtr& peClass, const RosterPtr& roster);
    void revealSelection();
    bool onUploadTab() const;
    bool removeFailed(const QString& what);
    // Removes a row's object from the file, then the row, and selects its parent row.
    void removeRow(ColoredTreeNode* row, ColoredTreeNode* parentRow,
                   const std::function<bool()>& removeFromFile, const QString& kindKey);

    ClassTreeHost* m_host;
    // The facade is replaced at every file validation; the tree never holds a stale one.
    QPointer<DataModel> m_dataModel;
    StudentColoring m_coloring;
    OutlineViewController m_tree;
    OutlineViewDragController m_drag;
    bool m_allowsMultipleSelection = false;
    qint64 m_treeSortOrder = 1;
    ColoredTreeNode::Ptr m_lastShouldSelectClass;
    // True while the tree itself makes or moves a roster entry.
    bool m_makingEntry = false;
    // True while a class list's rows are added.
    bool m_importing = false;
    QList<QMetaObject::Connection> m_classConnections;
};
