/*
 * Keeps the tree of instructors, grades, classes and students in step with the data file and with
 * the app-wide selection in CurrentlySelected. Building the tree also subscribes to each class's
 * roster signals, so entries made or removed elsewhere reach it too. Edits change the file first
 * and the tree only when the file accepted them. outlineSelected() then copies the tree's
 * selection into CurrentlySelected and tells the host; many edits act on that copy, so it must be
 * current before they run. m_importing and m_makingEntry hold back the signal handlers while the
 * controller makes entries itself.
 */
#include "ClassTreeController.h"

#include "AlertPresenter.h"
#include "ClassTreeHost.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "FreePedometer.h"
#include "Grade.h"
#include "Instructor.h"
#include "ModelTransaction.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "RosterMove.h"
#include "Scheduler.h"
#include "SchemaLengths.h"
#include "Strings.h"
#include "Student.h"
#include "TreeModelAccess.h"
#include "TreeSortRules.h"
#include "UserDefaults.h"
#include "VarnixLogger.h"

#include <QPointer>
#include <QScopedValueRollback>

namespace {

// Stored settings are found by this exact text; changing it would leave a saved sort order unread.
const QString kSortOrderKey = QStringLiteral("kDefaultStortOrderUserDefaults");

using Kind = ColoredTreeNode::Kind;

void log(const QString& message, const char* function)
{
    VarnixLogger::common().localLog(message, QString::fromLatin1(function));
}

} // namespace

ClassTreeController::ClassTreeController(ClassTreeHost* host, QObject* parent)
    : QObject(parent), m_host(host), m_drag(this)
{
    // A missing host is replaced by a plain ClassTreeHost that all such controllers share, so
    // m_host is never null afterwards and the other methods call it without a check.
    static ClassTreeHost noHost;
    if (!m_host)
        m_host = &noHost;
    // The comparator reads the sort order and the host's state at each comparison. A change in
    // either therefore shows only when the tree is sorted again.
    m_tree.setSortComparator(
        [this](const ModelObjectPtr& a, const ModelObjectPtr& b) { return sortNodes(a, b); });
    // Without a stored value the member keeps its default, and any stored value but 0 counts as 1.
    // The member is set directly because setTreeSortOrder() would also emit the signal and write
    // the value back.
    if (UserDefaults::shared().contains(kSortOrderKey))
        m_treeSortOrder = UserDefaults::shared().intValue(kSortOrderKey) != 0 ? 1 : 0;
    // The outline view's selection-did-change: programmatic selections count too.
    connect(m_tree.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { nodeSelected(); });
}

ClassTreeController::~ClassTreeController()
{
    // QObject's own destructor would cut these connections only after the members here are
    // destroyed, so a roster signal in between could reach a tree that is gone.
    for (const auto& connection : m_classConnections)
        disconnect(connection);
}

DataModel* ClassTreeController::dataModel() const
{
    return m_dataModel.data();
}

void ClassTreeController::setAllowsMultipleSelection(bool allowed)
{
    if (m_allowsMultipleSelection == allowed)
        return;
    // Set before the selection is narrowed: that change runs nodeSelected(), which returns at once
    // while multiple selection is allowed.
    m_allowsMultipleSelection = allowed;
    bool narrowed = false;
    if (!allowed) {
        // Single selection keeps only the first selected row.
        const auto paths = m_tree.selectionIndexPaths();
        if (paths.size() > 1) {
            m_tree.setSelectionIndexPath(paths.first());
            narrowed = true;
        }
    }
    emit allowsMultipleSelectionChanged(allowed);
    // The pages and Print read the app-wide selection: it must not go on naming the rows let go.
    if (narrowed)
        outlineSelected(false);
}

// ---- Sort order ---------------------------------------------------------------------------

void ClassTreeController::setTreeSortOrder(qint64 order)
{
    // The member has to be set before updateSort(), since the comparator reads it from there.
    // Listeners hear of the new order before the rows have moved.
    m_treeSortOrder = order;
    emit treeSortOrderChanged(order);
    UserDefaults::shared().setValue(kSortOrderKey, int(order));
    updateSort();
}

void ClassTreeController::applyStoredSortOrder()
{
    // Goes through the setter, unlike the constructor, so that listeners are told and the existing
    // rows are sorted again.
    setTreeSortOrder(UserDefaults::shared().intValue(kSortOrderKey) != 0 ? 1 : 0);
}

void ClassTreeController::updateSort()
{
    m_tree.rearrangeObjects();
}

// Sorting by reading state needs both the upload tab and at least one recorded workout; with a
// count of 0 the upload tab sorts like the others. The tab and the count belong to the host, so
// nothing here notices when they change: updateSort() has to be called.
int ClassTreeController::sortNodes(const ModelObjectPtr& a, const ModelObjectPtr& b) const
{
    TreeSortRules::Mode mode;
    mode.treeSortOrder = m_treeSortOrder;
    mode.byReadingState = m_host->currentTabSelected() == ClassTreeHost::UploadTab
        && m_host->totalWorkoutsRecorded() >= 1;
    return TreeSortRules::compare(a, b, mode);
}

// ---- Building -----------------------------------------------------------------------------

ColoredTreeNode::Ptr ClassTreeController::makeNode(const ModelObjectPtr& object)
{
    // Nodes made here share the controller's one m_coloring by address.
    return ColoredTreeNode::treeNodeWithRepresentedObject(object, &m_coloring);
}

// Replaces the whole tree; a null model leaves it empty. The connections, the remembered refused
// row and a running drag all refer to the previous tree, so they are dropped before the new one is
// built.
void ClassTreeController::buildTree(DataModel* dataModel)
{
    for (const auto& connection : m_classConnections)
        disconnect(connection);
    m_classConnections.clear();
    m_lastShouldSelectClass.reset();
    m_drag.draggingSessionEnded();
    m_dataModel = dataModel;

    QList<ColoredTreeNode::Ptr> top;
    if (dataModel) {
        for (const InstructorPtr& instructor : dataModel->enumeratorOfInstructors()) {
            auto instructorNode = makeNode(instructor);
            for (const GradePtr& grade : instructor->enumeratorOfGrades()) {
                auto gradeNode = makeNode(grade);
                for (const PeClassPtr& peClass : grade->peClasses()) {
                    auto classNode = makeNode(peClass);
                    for (const RosterPtr& roster : peClass->enumeratorOfRosters())
                        classNode->appendChild(makeNode(roster));
                    gradeNode->appendChild(classNode);
                    watchClass(peClass);
                }
                instructorNode->appendChild(gradeNode);
            }
            top << instructorNode;
        }
    }
    // No page may go on showing objects of the previous file while the tree is rebuilt.
    CurrentlySelected::shared().clear();
    m_tree.setContent(top);
    m_tree.rearrangeObjects();
    // Instructors and grades are opened and classes stay closed, so a fresh tree lists the classes
    // without their students.
    for (const auto& instructorNode : m_tree.arrangedObjects()) {
        expandItem(instructorNode.get());
        for (const auto& gradeNode : instructorNode->childNodes())
            expandItem(gradeNode.get());
    }
    emit treeReloaded();
    // Runs after the new content is in place. If nothing is selected then, it sets the four
    // current objects to null and tells the host that the selection is cleared.
    outlineSelected(true);
}

void ClassTreeController::watchClass(const PeClassPtr& peClass)
{
    if (!peClass)
        return;
    // The class itself stores these handlers as the sender of the signals. A shared pointer
    // captured in them would make the class keep itself alive for as long as it is connected.
    std::weak_ptr<PeClass> weak = peClass;
    m_classConnections << connect(peClass.get(), &PeClass::rosterAdded, this,
                                  [this, weak](const RosterPtr& roster) {
                                      if (auto owner = weak.lock())
                                          rosterAddedToClass(owner, roster);
                                  });
    m_classConnections << connect(peClass.get(), &PeClass::rosterRemoved, this,
                                  [this, weak](const RosterPtr& roster) {
                                      if (auto owner = weak.lock())
                                          rosterRemovedFromClass(owner, roster);
                                  });
}

// Called by the class's signal and also directly by moveNode(). An entry that already has a row is
// left alone, so a second call for it changes nothing.
void ClassTreeController::rosterAddedToClass(const PeClassPtr& peClass, const RosterPtr& roster)
{
    // A class list's rows are put in together once they are stored.
    if (m_importing)
        return;
    ColoredTreeNode* classItem = m_tree.classNodeOf(peClass);
    if (!classItem || !roster || m_tree.childWithObject(classItem, roster))
        return;
    // A path lists positions from the top: a class at {2, 0, 1} gets the new row at {2, 0, 1, 0}.
    // The first place is only provisional, as the next sort puts the row where it belongs.
    IndexPath path = classItem->indexPath();
    path << 0;
    m_tree.insertObject(makeNode(roster), path);
    // An entry made elsewhere (the choose-student dialog) goes straight to its sorted place; the
    // tree's own adds and moves re-sort once when they end.
    if (!m_makingEntry)
        updateSort();
}

// A class or an entry without a row is ignored, so it does not matter whether the signal or the
// controller's own removal comes first.
void ClassTreeController::rosterRemovedFromClass(const PeClassPtr& peClass, const RosterPtr& roster)
{
    ColoredTreeNode* classItem = m_tree.classNodeOf(peClass);
    if (ColoredTreeNode* node = classItem ? m_tree.childWithObject(classItem, roster) : nullptr)
        m_tree.removeNode(node);
}

bool ClassTreeController::onUploadTab() const
{
    return m_host->currentTabSelected() == ClassTreeHost::UploadTab;
}

// Rows inserted below a closed row are opened to, so the new selection can be seen.
void ClassTreeController::revealSelection()
{
    const auto nodes = m_tree.selectedNodes();
    if (nodes.isEmpty())
        return;
    // The parents are collected upwards but put in front, so they are opened from the top level
    // down. Only the first selected row is brought into view.
    QList<ColoredTreeNode*> chain;
    for (ColoredTreeNode* up = nodes.first()->parentNode(); up; up = up->parentNode())
        chain.prepend(up);
    for (ColoredTreeNode* node : chain)
        expandItem(node);
    emit scrollToNode(nodes.first());
}

// ---- Adding -------------------------------------------------------------------------------

void ClassTreeController::addNewInstructorToCurrentDatabase()
{
    if (!m_dataModel)
        return;
    const QString name = Strings::localized(QStringLiteral("NEW_INSTRUCTOR"));
    const InstructorPtr instructor = m_dataModel->newInstructorWithName(name, QString());
    if (!instructor)
        return;
    // {0} is the first top-level place, where the row stays only until the sort at the end.
    m_tree.insertObject(makeNode(instructor), {0});
    m_tree.setSelectionIndexPath({0});
    // Has to come before the rename: updateInstructorName() writes to the current instructor,
    // which until this call is still the one selected before.
    outlineSelected(false);
    updateInstructorName(name);
    updateSort();
}

void ClassTreeController::addNewGradeToCurrentInstructor()
{
    const InstructorPtr instructor = CurrentlySelected::shared().instructor();
    if (!m_dataModel || !instructor)
        return;
    ColoredTreeNode* instructorItem = m_tree.childWithObject(nullptr, instructor);
    if (!instructorItem)
        return;
    const QString name = Strings::localized(QStringLiteral("NEW_GRADE"));
    const GradePtr grade = m_dataModel->newGradeForInstructor(instructor, name);
    if (!grade)
        return;
    // Under an instructor at {1} the new grade goes in at {1, 0}. The same path then selects it,
    // so no sort may come between the two steps.
    IndexPath path = instructorItem->indexPath();
    path << 0;
    m_tree.insertObject(makeNode(grade), path);
    m_tree.setSelectionIndexPath(path);
    revealSelection();
    // Makes the new grade the current one, without which updateGradeName() would rename the grade
    // that was current before.
    outlineSelected(false);
    updateGradeName(name);
    updateSort();
}

void ClassTreeController::addNewPeClassToCurrentGrade()
{
    const GradePtr grade = CurrentlySelected::shared().grade();
    if (!m_dataModel || !grade)
        return;
    ColoredTreeNode* gradeItem = m_tree.nodeOfObject(grade);
    if (!gradeItem)
        return;
    const QString name = Strings::localized(QStringLiteral("NEW_CLASS"));
    const PeClassPtr peClass = m_dataModel->newClassInGrade(grade, name, QString());
    if (!peClass)
        return;
    // buildTree() subscribes only to the classes that exist when it runs. Without this call,
    // students added to the new class elsewhere would not appear in the tree.
    watchClass(peClass);
    IndexPath path = gradeItem->indexPath();
    path << 0;
    m_tree.insertObject(makeNode(peClass), path);
    m_tree.setSelectionIndexPath(path);
    revealSelection();
    // The new class has to be current before updatePeClassName(), for the same reason as with
    // instructors and grades.
    outlineSelected(false);
    updatePeClassName(name);
    updateSort();
}

// Makes an entry for an existing student in the current class and returns it, or null when the
// model, class or student is missing or the file refuses the entry.
RosterPtr ClassTreeController::addNewStudentToCurrentPeClassWithStudent(const StudentPtr& student)
{
    const PeClassPtr peClass = CurrentlySelected::shared().peClass();
    if (!m_dataModel || !peClass || !student)
        return nullptr;
    FreePedometer pedometers(peClass);
    const RosterPtr roster = makeEntry(peClass, student, pedometers);
    if (!roster)
        return nullptr;
    // The class's signal may have put the row in while makeEntry() ran, since m_makingEntry holds
    // back only the sort. The row is therefore inserted only if it is not there yet.
    ColoredTreeNode* classItem = m_tree.classNodeOf(peClass);
    if (classItem && !m_tree.childWithObject(classItem, roster)) {
        IndexPath path = classItem->indexPath();
        path << 0;
        m_tree.insertObject(makeNode(roster), path);
    }
    if (ColoredTreeNode* rosterItem = classItem ? m_tree.childWithObject(classItem, roster) : nullptr) {
        m_tree.setSelectionIndexPath(rosterItem->indexPath());
        revealSelection();
    }
    // Told directly as well, because outlineSelected() reports only what the tree has selected,
    // and a class without a row leaves the new entry out of it.
    m_host->rosterSelectedInOutline(roster);
    outlineSelected(false);
    updateSort();
    return roster;
}

// Null means the pool has nothing left. That is logged and not treated as an error, so the caller
// can go on without a pedometer.
PedometerPtr ClassTreeController::takeFreePedometer(const PeClassPtr& peClass, FreePedometer& pedometers)
{
    const PedometerPtr pedometer = pedometers.take();
    if (!pedometer && peClass)
        log(QStringLiteral("No free pedometer is left for %1").arg(peClass->peClassName()), "getAvailablePedometerForClass");
    return pedometer;
}

RosterPtr ClassTreeController::makeEntry(const PeClassPtr& peClass, const StudentPtr& student, FreePedometer& pedometers)
{
    // The pedometer is chosen before the entry exists, so the entry cannot take its own.
    const PedometerPtr pedometer = takeFreePedometer(peClass, pedometers);
    // While this is set, rosterAddedToClass() inserts the row but does not sort. The old value
    // comes back on every way out, so a call inside a larger operation does not end that
    // operation's hold.
    const QScopedValueRollback<bool> making(m_makingEntry, true);
    const RosterPtr roster = m_dataModel->addStudentToClass(peClass, student);
    if (!roster)
        return nullptr;
    // An entry that gets no pedometer is still kept and returned; the lack is only logged.
    if (pedometer)
        roster->setPedometer(pedometer);
    else
        log(QStringLiteral("Error Creating Pedometer"), "addStudent");
    return roster;
}

// True means that every row was stored and committed. failedRow is filled only when a certain row
// was refused; after a transaction that could not open or commit it is left as it was.
bool ClassTreeController::addStudentsToCurrentClass(const QList<StudentWrapper>& rows,
                                                    StudentWrapper* failedRow)
{
    const PeClassPtr peClass = CurrentlySelected::shared().peClass();
    const DatabaseQueuePtr queue = DataModel::currentDBQueue();
    if (!peClass || !m_dataModel || !queue) {
        log(QStringLiteral("ERROR: IMPORT STUDENTS CALLED WITH NO PE CLASS SELECTED"), __func__);
        return false;
    }
    ColoredTreeNode* classItem = m_tree.classNodeOf(peClass);
    // Every number the rows name is kept back, so an earlier row never takes a later row's.
    QSet<qint64> reserved;
    for (const StudentWrapper& row : rows) {
        // A number of 0 stands for a row that names no pedometer; such a row keeps the free one it
        // is given.
        if (row.pedometerNumber() != 0)
            reserved.insert(row.pedometerNumber());
    }
    QList<ColoredTreeNode::Ptr> made;
    bool complete = true;
    {
        // Keeps rosterAddedToClass() from inserting rows that may still be undone. It is declared
        // before the transaction and so destroyed after it, which leaves the flag set until the
        // transaction has ended.
        const QScopedValueRollback<bool> importing(m_importing, true);
        // The whole list or none of it: a refused row, or a program stopped half-way, leaves
        // neither its students nor their entries and pedometers in the file.
        ModelTransaction transaction(queue);
        FreePedometer pedometers(peClass, reserved);
        // If the transaction did not open, the loop stops before its first row and nothing is
        // written outside a transaction.
        complete = transaction.isOpen();
        for (const StudentWrapper& row : rows) {
            if (!complete)
                break;
            const StudentPtr student = m_dataModel->newStudentNamed(row.firstName(), row.lastName(),
                                                                   row.studentNumber(), row.gender());
            const RosterPtr roster = student ? makeEntry(peClass, student, pedometers) : nullptr;
            if (!roster) {
                if (failedRow)
                    *failedRow = row;
                complete = false;
                break;
            }
            made.append(makeNode(roster));
            // makeEntry() has already given the entry a free pedometer. A named number replaces it
            // and the first one returns to the pool for later rows; if another entry of the class
            // holds that number, this entry keeps the free one.
            if (row.pedometerNumber() != 0)
                assignPedometer(roster, row.pedometerNumber(), pedometers);
        }
        // After a refused row the commit is not even tried, so the transaction ends without one.
        complete = complete && transaction.commit();
    }
    // The rows go into the tree in one step once the file holds them.
    if (complete && classItem && !made.isEmpty()) {
        IndexPath path = classItem->indexPath();
        path << 0;
        m_tree.insertObjects(made, path);
    }
    updateSort();
    if (classItem && m_tree.indexForNode(classItem).isValid())
        m_tree.setSelectionIndexPath(classItem->indexPath());
    // With the class selected this makes it current again and also opens it, as the call does not
    // count as a click. It runs after a failed import too.
    outlineSelected(false);
    updatePeClassName(peClass->peClassName());
    return complete;
}

// ---- Renaming -----------------------------------------------------------------------------

void ClassTreeController::updateInstructorName(const QString& name)
{
    // Renames the current instructor, not one passed in, so the selection must already have been
    // copied. The name is cut to the schema's length before it is stored, and the tree is sorted
    // again afterwards.
    const InstructorPtr instructor = CurrentlySelected::shared().instructor();
    if (!instructor) {
        log(QStringLiteral("THIS SHOULD NEVER HAPPEN. updateInstructorName WAS CALLED WHILE "
                           "currentlySelectedInstructor WAS NULL"),
            __func__);
        return;
    }
    instructor->setInstructorName(SchemaLengths::fit(name, SchemaLengths::instructorName));
    updateSort();
}

void ClassTreeController::updateGradeName(const QString& name)
{
    // Works on the current grade under the same rules as the instructor's rename.
    const GradePtr grade = CurrentlySelected::shared().grade();
    if (!grade) {
        log(QStringLiteral("THIS SHOULD NEVER HAPPEN. updateGradeName WAS CALLED WHILE "
                           "currentlySelectedGrade WAS NULL"),
            __func__);
        return;
    }
    grade->setGradeName(SchemaLengths::fit(name, SchemaLengths::gradeName));
    updateSort();
}

void ClassTreeController::updatePeClassName(const QString& name)
{
    // Works on the current class. The cut keeps a typed or imported name within the length the
    // schema allows.
    const PeClassPtr peClass = CurrentlySelected::shared().peClass();
    if (!peClass) {
        log(QStringLiteral("THIS SHOULD NEVER HAPPEN. updatePeClassName WAS CALLED WHILE "
                           "currentlySelectedPeClass WAS NULL"),
            __func__);
        return;
    }
    peClass->setPeClassName(SchemaLengths::fit(name, SchemaLengths::peClassName));
    updateSort();
}

// The entry passed in is the one changed; the current roster is only checked for being there. The
// pool is made anew from the entry's own class, which need not be the current one.
void ClassTreeController::updateStudent(const RosterPtr& roster, qint64 pedometerNumber)
{
    if (!CurrentlySelected::shared().roster() || !roster) {
        log(QStringLiteral("THIS SHOULD NEVER HAPPEN. updateStudentPedometerNumber WAS CALLED "
                           "WHILE currentlySelectedStudent WAS NULL"),
            __func__);
        return;
    }
    FreePedometer pedometers(roster->peClass());
    assignPedometer(roster, pedometerNumber, pedometers);
}

void ClassTreeController::assignPedometer(const RosterPtr& roster, qint64 pedometerNumber, FreePedometer& pedometers)
{
    const PeClassPtr peClass = roster->peClass();
    // Pedometers are unique within a class: a number another entry of the class holds stays there.
    if (peClass && pedometers.isUsedByOther(pedometerNumber, roster)) {
        log(QStringLiteral("Pedometer %1 is already used in %2; %3 keeps its pedometer")
                .arg(QString::number(pedometerNumber), peClass->peClassName(), TreeModelAccess::labelOf(roster)),
            "assignPedometer");
        return;
    }
    // Read before the change, because afterwards the entry no longer tells which pedometer it gave
    // up.
    const PedometerPtr previous = roster->pedometer();
    // Takes the number out of the pool before the entry gets it. If nothing comes back, the entry
    // keeps what it has.
    const PedometerPtr pedometer = pedometers.takeNumbered(pedometerNumber);
    if (!pedometer) {
        log(QStringLiteral("Error Creating Pedometer"), "assignPedometer");
        return;
    }
    roster->setPedometer(pedometer);
    // The entry holds one of the two now: the pool gets back the one it does not hold, the taken
    // one when the file refused the change.
    const PedometerPtr given = roster->pedometer() == pedometer ? previous : pedometer;
    // An entry that changes from 3 to 7 releases 3; if the file refuses, it still holds 3 and 7 is
    // released. An entry that had none releases nothing when the change succeeds.
    if (given)
        pedometers.release(given->pedometerNumber());
}

// ---- Removing -----------------------------------------------------------------------------

bool ClassTreeController::removeFailed(const QString& kindKey)
{
    // The alert is modal, so the caller goes on only after the user has closed it. The kind of row
    // is translated on its own and then put into the title.
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = Strings::localized(QStringLiteral("TREE_REMOVE_FAILED_TITLE"))
                            .arg(Strings::localized(kindKey));
    alert.informativeText = Strings::localized(QStringLiteral("TREE_REMOVE_FAILED_INFO"));
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
    AlertPresenter::shared().runModal(alert);
    return false;
}

void ClassTreeController::removeCurrentInstructor()
{
    const InstructorPtr instructor = CurrentlySelected::shared().instructor();
    if (!instructor || !m_dataModel)
        return;
    // The file decides first: if it refuses, the row and the selection stay as they are.
    if (!m_dataModel->removeInstructor(instructor)) {
        removeFailed(QStringLiteral("TREE_KIND_INSTRUCTOR"));
        return;
    }
    if (ColoredTreeNode* node = m_tree.childWithObject(nullptr, instructor))
        m_tree.removeNode(node);
    // The host drops what it shows of the removed instructor before the first remaining one is
    // selected and reported.
    m_host->selectionClearedInOutline();
    m_tree.setSelectionIndexPath({0});
    outlineSelected(false);
}

// The common path for grades, classes and students. Both rows may be null: the removal from the
// file is still tried, and only the tree steps are skipped. When the file refuses, the tree stays
// untouched and the user gets the alert.
void ClassTreeController::removeRow(ColoredTreeNode* row, ColoredTreeNode* parentRow,
                                    const std::function<bool()>& removeFromFile, const QString& kindKey)
{
    // Held across the removal: the file's notifications may take the row out of the tree first.
    const ColoredTreeNode::Ptr node = m_tree.sharedNode(row);
    const ColoredTreeNode::Ptr parentItem = m_tree.sharedNode(parentRow);
    if (!removeFromFile()) {
        removeFailed(kindKey);
        return;
    }
    // A signal sent during the removal may already have taken the row out, so its place is checked
    // again before it is removed.
    if (node && m_tree.indexForNode(node.get()).isValid())
        m_tree.removeNode(node.get());
    // Selecting the parent lets outlineSelected() make it current, so CurrentlySelected stops
    // naming the object just removed.
    if (parentItem && m_tree.indexForNode(parentItem.get()).isValid())
        m_tree.setSelectionIndexPath(parentItem->indexPath());
    outlineSelected(false);
}

void ClassTreeController::removeCurrentGrade()
{
    const GradePtr grade = CurrentlySelected::shared().grade();
    if (!grade)
        return;
    ColoredTreeNode* node = m_tree.nodeOfObject(grade);
    // Capturing by reference works because removeRow() calls the function before it returns. The
    // local pointer also keeps the grade alive until the tree has been updated.
    removeRow(node, node ? node->parentNode() : nullptr, [&] { return grade->remove(); },
              QStringLiteral("TREE_KIND_GRADE"));
}

void ClassTreeController::removeCurrentPeClass()
{
    const PeClassPtr peClass = CurrentlySelected::shared().peClass();
    if (!peClass)
        return;
    ColoredTreeNode* node = m_tree.classNodeOf(peClass);
    removeRow(node, node ? node->parentNode() : nullptr, [&] { return peClass->remove(); },
              QStringLiteral("TREE_KIND_CLASS"));
}

void ClassTreeController::removeCurrentRoster()
{
    const RosterPtr roster = CurrentlySelected::shared().roster();
    if (!roster)
        return;
    // The class is asked for while the entry still belongs to it; the row is searched only among
    // that class's children.
    ColoredTreeNode* classItem = m_tree.classNodeOf(roster->peClass());
    removeRow(classItem ? m_tree.childWithObject(classItem, roster) : nullptr, classItem,
              [&] { return roster->remove(); }, QStringLiteral("TREE_KIND_STUDENT"));
}

// Takes only the row out of the tree: the file, the selection and CurrentlySelected are not
// changed.
void ClassTreeController::removeRoster(const RosterPtr& roster)
{
    if (!roster)
        return;
    ColoredTreeNode* classItem = m_tree.classNodeOf(roster->peClass());
    if (ColoredTreeNode* node = classItem ? m_tree.childWithObject(classItem, roster) : nullptr)
        m_tree.removeNode(node);
}

void ClassTreeController::rosterSelectedInTable(const RosterPtr& roster)
{
    // The current roster follows the table even when the tree cannot: a null roster or a selection
    // above class level ends the method right after this.
    CurrentlySelected::shared().setRoster(roster);
    const auto path = m_tree.selectionIndexPath();
    if (!path || path->size() < 3 || !roster)
        return;
    // The first three positions name the class, whether the class or one of its students is
    // selected. From {0, 1, 2, 5} the class is {0, 1, 2}, and its child with index 3 becomes {0,
    // 1, 2, 3}.
    const IndexPath classPath = path->mid(0, 3);
    ColoredTreeNode* classItem = m_tree.descendantNodeAtIndexPath(classPath);
    if (!classItem)
        return;
    const auto& children = classItem->childNodes();
    for (int k = 0; k < children.size(); ++k) {
        const RosterPtr entry = TreeModelAccess::asRoster(children.at(k)->representedObject());
        // Compared by id and not by pointer, so a different object for the same stored entry still
        // finds its row.
        if (entry && entry->rosterId() == roster->rosterId()) {
            IndexPath rosterPath = classPath;
            rosterPath << k;
            m_tree.setSelectionIndexPath(rosterPath);
            return;
        }
    }
}

// ---- Selection ----------------------------------------------------------------------------

void ClassTreeController::outlineSelected(bool byClick)
{
    using namespace TreeModelAccess;
    // Copies the selection in one direction only, from the tree to CurrentlySelected and the host.
    // Each branch sets all four levels, so that nothing of an earlier selection stays behind at a
    // level the new one does not reach.
    CurrentlySelected& current = CurrentlySelected::shared();
    const QList<ColoredTreeNode*> nodes = m_tree.selectedNodes();
    // With several rows selected all of them go into setObjects(), but the first alone decides the
    // current roster, class, grade and instructor and which page the host is told of.
    ModelObjectPtr deciding;
    if (!nodes.isEmpty()) {
        QList<ModelObjectPtr> objects;
        for (ColoredTreeNode* node : nodes)
            objects << node->representedObject();
        current.setObjects(objects);
        deciding = objects.first();
    }

    if (const RosterPtr roster = asRoster(deciding)) {
        // The levels above are read from the model, not from the tree's rows. A missing link
        // leaves the levels above it null.
        const PeClassPtr peClass = roster->peClass();
        const GradePtr grade = peClass ? peClass->grade() : nullptr;
        current.setRoster(roster);
        current.setPeClass(peClass);
        current.setGrade(grade);
        current.setInstructor(grade ? grade->instructor() : nullptr);
        // The host is told after all four levels are set, so whatever it reads from
        // CurrentlySelected already fits the new selection.
        m_host->rosterSelectedInOutline(roster);
    } else if (const PeClassPtr peClass = asPeClass(deciding)) {
        const GradePtr grade = peClass->grade();
        current.setRoster(nullptr);
        // Must be set before the class is opened below: opening reaches closeAllButOneClass(),
        // which calls selectClass(), and so this method again, when the current class is a
        // different one.
        current.setPeClass(peClass);
        current.setGrade(grade);
        current.setInstructor(grade ? grade->instructor() : nullptr);
        m_host->peClassSelectedInOutline();
        // A click on an open class closes it; any other way here opens it.
        if (byClick && isItemExpanded(nodes.first()))
            collapseClass(peClass);
        else
            expandClass(peClass);
    } else if (const GradePtr grade = asGrade(deciding)) {
        current.setRoster(nullptr);
        current.setPeClass(nullptr);
        current.setGrade(grade);
        current.setInstructor(grade->instructor());
        m_host->gradeSelectedInOutline();
    } else if (const InstructorPtr instructor = asInstructor(deciding)) {
        current.setRoster(nullptr);
        current.setPeClass(nullptr);
        current.setGrade(nullptr);
        current.setInstructor(instructor);
        m_host->instructorSelectedInOutline();
    } else {
        current.setRoster(nullptr);
        current.setPeClass(nullptr);
        current.setGrade(nullptr);
        current.setInstructor(nullptr);
        m_host->selectionClearedInOutline();
    }
    // Reports are refreshed only when a row is selected; clearing the selection leaves them alone.
    if (deciding && m_host->currentTabSelected() == ClassTreeHost::ReportsTab)
        m_host->updateReportsWithViewReported(false);
}

PedometerPtr ClassTreeController::getAvailablePedometerForClass(const PeClassPtr& peClass,
                                                                const QSet<qint64>& reserved)
{
    // This pool lasts for one call, so the controller does not remember what was taken from it.
    FreePedometer pedometers(peClass, reserved);
    return takeFreePedometer(peClass, pedometers);
}

// ---- Navigation ---------------------------------------------------------------------------

bool ClassTreeController::isItemExpanded(const ColoredTreeNode* node) const
{
    return node && node->isExpanded();
}

void ClassTreeController::expandItem(ColoredTreeNode* node)
{
    // Rows already open and rows without children stop here, so nodeExpanded() runs only for a
    // real opening. That also ends the chain when selectClass() opens a class that is just being
    // opened.
    if (!node || node->isExpanded() || node->childCount() == 0)
        return;
    m_tree.setExpanded(node, true);
    nodeExpanded(node);
}

void ClassTreeController::collapseItem(ColoredTreeNode* node)
{
    if (node)
        m_tree.setExpanded(node, false);
}

void ClassTreeController::nodeExpanded(ColoredTreeNode* node)
{
    // The rule of one open class at a time holds only in single selection; with multiple
    // selection, several classes may stay open.
    if (m_allowsMultipleSelection || !node)
        return;
    if (const PeClassPtr peClass = TreeModelAccess::asPeClass(node->representedObject()))
        closeAllButOneClass(peClass);
}

// A null class closes all of them and leaves the selection as it is.
void ClassTreeController::closeAllButOneClass(const PeClassPtr& peClass)
{
    for (ColoredTreeNode* classItem : m_tree.classNodes()) {
        if (classItem->representedObject() != peClass)
            collapseItem(classItem);
    }
    // Opening a class also selects it. The test against the current class keeps outlineSelected()
    // and this method from calling each other without end.
    if (peClass && CurrentlySelected::shared().peClass() != peClass)
        selectClass(peClass);
    if (onUploadTab()) {
        m_host->clearWorkoutsRecordedTextField();
        m_host->updateWorkoutsRecordedAddingCount(0);
    }
}

void ClassTreeController::expandClass(const PeClassPtr& peClass)
{
    // Only this class is opened here. Closing the others is left to nodeExpanded(), which knows
    // whether several may be open.
    for (ColoredTreeNode* classItem : m_tree.classNodes()) {
        if (classItem->representedObject() == peClass)
            expandItem(classItem);
    }
    if (onUploadTab())
        m_host->updateWorkoutsRecordedAddingCount(0);
}

void ClassTreeController::collapseClass(const PeClassPtr& peClass)
{
    for (ColoredTreeNode* classItem : m_tree.classNodes()) {
        if (classItem->representedObject() == peClass)
            collapseItem(classItem);
    }
    if (onUploadTab())
        m_host->updateWorkoutsRecordedAddingCount(0);
}

// Runs on every change of the selection, also on those made by code. It only adjusts open rows and
// the workouts field; CurrentlySelected is copied by outlineSelected(), which has to be called
// separately.
void ClassTreeController::nodeSelected()
{
    if (m_allowsMultipleSelection)
        return;
    const QList<ColoredTreeNode*> nodes = m_tree.selectedNodes();
    if (nodes.isEmpty())
        return;
    ColoredTreeNode* node = nodes.first();
    if (node->representedObjectClass() == Kind::PeClass) {
        // Closes the other classes but does not open this one; outlineSelected() does that. A
        // class that is already open needs neither.
        if (!isItemExpanded(node))
            closeAllButOneClass(TreeModelAccess::asPeClass(node->representedObject()));
        return;
    }
    // Only a student selected on the upload tab keeps the field's text. An instructor or a grade
    // clears it there, and on the other tabs a student does too.
    if (!onUploadTab() || node->representedObjectClass() != Kind::Roster)
        m_host->clearWorkoutsRecordedTextField();
}

void ClassTreeController::selectClass(const PeClassPtr& peClass)
{
    if (!peClass)
        return;
    const QList<ColoredTreeNode*> selected = m_tree.selectedNodes();
    // nodeSelected() can lead here through closeAllButOneClass() while the class row is already
    // selected; returning now ends that round.
    if (selected.size() == 1 && selected.first()->representedObject() == peClass)
        return;
    const GradePtr grade = peClass->grade();
    const InstructorPtr instructor = grade ? grade->instructor() : nullptr;
    ColoredTreeNode* instructorItem = m_tree.childWithObject(nullptr, instructor);
    if (!instructorItem)
        return;
    // Works down from the instructor, opening each level before looking for the next. If a level
    // has no row the old selection stays, though levels already opened remain open.
    expandItem(instructorItem);
    ColoredTreeNode* gradeItem = m_tree.childWithObject(instructorItem, grade);
    if (!gradeItem)
        return;
    expandItem(gradeItem);
    ColoredTreeNode* classItem = m_tree.childWithObject(gradeItem, peClass);
    if (!classItem)
        return;
    m_tree.clearSelection();
    // If the class is not current, opening it calls this method once more through
    // closeAllButOneClass(). The inner call finds the class open and so goes no deeper.
    expandItem(classItem);
    m_tree.setSelectionIndexPath(classItem->indexPath());
    emit scrollToNode(classItem);
    outlineSelected(false);
}

// Decides whether a row may be selected while the upload tab has unfinished readings. On other
// tabs, or without such readings, the answer is yes; otherwise the host's warning decides.
bool ClassTreeController::shouldSelectItem(ColoredTreeNode* node)
{
    if (!onUploadTab())
        return true;
    const ColoredTreeNode::Ptr item = m_tree.sharedNode(node);
    const bool unfinished = m_host->hasBadPedometerReads();
    if (!m_lastShouldSelectClass) {
        if (!unfinished)
            return true;
        // Remembered before the warning is shown, so the same question asked while the warning is
        // up is refused without a second one.
        m_lastShouldSelectClass = item;
        const bool answer = m_host->showBadUploadPedometerWarning();
        // The same row asked again at once (one click asks more than once) gets the same refusal.
        QPointer<ClassTreeController> weak(this);
        // The half second starts after the warning has been answered. The controller may be gone
        // when it ends, hence the guarded pointer.
        Scheduler::shared().after(seconds(0.5), [weak] {
            if (weak)
                weak->m_lastShouldSelectClass.reset();
        });
        return answer;
    }
    if (!unfinished)
        return true;
    if (m_lastShouldSelectClass == item)
        return false;
    // A different row asked for within the half second gets a warning of its own. No new timer is
    // started: the one begun for the first row clears this one as well.
    m_lastShouldSelectClass = item;
    return m_host->showBadUploadPedometerWarning();
}

// False means the opening was refused or there was no row; true is also returned when the row was
// open already or has no children. shouldSelectItem() is asked last, as it may show a warning that
// only another class on the upload tab calls for.
bool ClassTreeController::userExpandedItem(ColoredTreeNode* node)
{
    if (!node)
        return false;
    // Opening another class on the upload tab leaves the unfinished readings as selecting it does.
    if (onUploadTab() && node->representedObjectClass() == Kind::PeClass
        && CurrentlySelected::shared().peClass() != node->representedObject()
        && !shouldSelectItem(node))
        return false;
    expandItem(node);
    return true;
}

// ---- Drag and drop ------------------------------------------------------------------------

bool ClassTreeController::moveNode(ColoredTreeNode* node, ColoredTreeNode* newParent)
{
    using namespace TreeModelAccess;
    // Shared pointers keep both rows alive, because the move can take the row out of the tree
    // while it is still needed here.
    const ColoredTreeNode::Ptr item = m_tree.sharedNode(node);
    const ColoredTreeNode::Ptr parentItem = m_tree.sharedNode(newParent);
    if (!item || !parentItem)
        return false;
    // Noted before the move, so that a class or grade that was open can be opened again in its new
    // place.
    const bool wasExpanded = item->isExpanded();
    // The first place under the new parent, used for classes and grades. Students get their row
    // through rosterAddedToClass() instead.
    IndexPath target = parentItem->indexPath();
    target << 0;

    ColoredTreeNode* moved = nullptr;
    RosterMove::Result rosterMove;
    switch (item->representedObjectClass()) {
    case Kind::Roster: {
        const RosterPtr roster = asRoster(item->representedObject());
        const PeClassPtr peClass = asPeClass(parentItem->representedObject());
        if (!roster || !peClass)
            return false;
        // Read before the move, because a failure report needs the class the entry came from.
        const PeClassPtr from = roster->peClass();
        // Keeps the class's signals from sorting the tree during the move; the one sort further
        // down is enough.
        const QScopedValueRollback<bool> making(m_makingEntry, true);
        rosterMove = RosterMove::move(roster, peClass);
        if (!rosterMove.moved) {
            RosterMove::reportFailure(from);
            return false;
        }
        // The class's notifications have already put the entry into the tree; a class that
        // held an entry of the student keeps its one row.
        rosterAddedToClass(peClass, rosterMove.entry);
        // Looked up by the entry the move returned, which can be another one than the entry
        // dragged when the target class already had this student.
        moved = m_tree.childWithObject(parentItem.get(), rosterMove.entry);
        break;
    }
    case Kind::PeClass: {
        const PeClassPtr peClass = asPeClass(item->representedObject());
        const GradePtr grade = asGrade(parentItem->representedObject());
        if (!peClass || !grade)
            return false;
        peClass->setGrade(grade);
        // Reading the grade back shows whether the change was accepted. If it was not, the row
        // stays where it is and the tree still matches the file.
        if (peClass->grade() != grade)
            return false;
        m_tree.moveNode(item.get(), target);
        moved = item.get();
        break;
    }
    case Kind::Grade: {
        const GradePtr grade = asGrade(item->representedObject());
        const InstructorPtr instructor = asInstructor(parentItem->representedObject());
        if (!grade || !instructor)
            return false;
        grade->setInstructor(instructor);
        // The same check as for classes: the row moves only if the grade really names the new
        // instructor.
        if (grade->instructor() != instructor)
            return false;
        m_tree.moveNode(item.get(), target);
        moved = item.get();
        break;
    }
    // Instructors are the top level and have no parent to move to.
    case Kind::Instructor:
        return false;
    }
    if (!moved)
        return false;

    m_tree.setSelectionIndexPath(moved->indexPath());
    updateSort();
    // The selection is copied before the new parent opens, so opening it keeps the moved row
    // selected instead of selecting the class.
    outlineSelected(false);
    expandItem(parentItem.get());
    if (wasExpanded)
        expandItem(moved);
    emit scrollToNode(moved);
    // Copied once more because opening rows can change the selection; for a moved class this call
    // also opens it.
    outlineSelected(false);

    // Only a student's move fills rosterMove. The report comes last, when the tree and the
    // selection already show the result.
    if (rosterMove.pedometerTaken)
        RosterMove::reportPedometerChange(rosterMove, asPeClass(parentItem->representedObject()));
    return true;
}
