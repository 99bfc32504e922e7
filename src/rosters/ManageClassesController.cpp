/*
 * Keeps the class setup fields, the student table and the class tree in step. A selection in the
 * tree arrives at one of the SelectedInOutline methods, which commits pending text and then
 * reloads fields, table and buttons from CurrentlySelected. Typed text waits in m_text, with its
 * target object in m_pending, until the field is finished or the edits are committed. Deletions
 * ask through confirm() and are carried out by the tree controller. Signals tell the view what to
 * select, edit or redraw.
 */
#include "ManageClassesController.h"

#include "SchemaLengths.h"

#include "AlertPresenter.h"
#include "ClassTreeController.h"
#include "CurrentlySelected.h"
#include "DBFileManager.h"
#include "DataModel.h"
#include "DuplicateStudentDialog.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Roster.h"
#include "Scheduler.h"
#include "Strings.h"
#include "Student.h"
#include "TreeModelAccess.h"
#include "VarnixLogger.h"

#include <QPointer>
#include <QScopedValueRollback>

namespace {

void log(const char* message)
{
    VarnixLogger::common().localLog(QString::fromLatin1(message));
}

} // namespace

ManageClassesController::ManageClassesController(ClassTreeController& tree, QObject* parent)
    : QObject(parent), m_tree(tree)
{
    m_buttonEnabled[NewInstructor] = true;
    // The tree's order is applied once here and then followed through the signal, so the table
    // starts out sorted the same way.
    m_table.applyTreeSortOrder(m_tree.treeSortOrder());
    connect(&m_tree, &ClassTreeController::treeSortOrderChanged, this,
            [this](qint64 order) { m_table.applyTreeSortOrder(order); });
    // The roster is made the tree's selection before it is updated. Success is judged by reading
    // the number back: a roster that still holds another number brings up the warning with the
    // number and class name.
    m_table.content().setPedometerEditor([this](const RosterPtr& roster, qint64 number) {
        m_tree.rosterSelectedInTable(roster);
        m_tree.updateStudent(roster, number);
        if (roster->pedometerNumber() == number)
            return;
        Alert alert;
        alert.style = AlertStyle::Warning;
        const PeClassPtr peClass = roster->peClass();
        alert.messageText = Strings::localized(QStringLiteral("CLASS_SETUP_PEDOMETER_TAKEN"))
                                .arg(QString::number(number), peClass ? peClass->peClassName() : QString());
        AlertPresenter::shared().runModal(alert);
    });
    // The scope object lasts as long as the dialog runs and is destroyed before the dialog, as it
    // is declared later. The removed entries are returned as a list of their own, so they outlive
    // the dialog.
    m_duplicateRunner = [this](DataModel& dataModel, const StudentPtr& student, const QList<StudentPtr>& duplicates) {
        auto dialog = DuplicateStudentDialog::duplicateStudentDialogWithStudent(dataModel, student, duplicates, m_window);
        ModalScope hold(Scheduler::shared().gate());
        dialog->exec();
        return dialog->removedRosters();
    };
}

DataModel* ManageClassesController::dataModel() const
{
    return m_tree.dataModel();
}

// The selection is kept as a roster and its row is looked up by id each time, so sorting the table
// does not move the selection to another student.
int ManageClassesController::selectedRow() const
{
    return m_selectedRoster ? m_table.arrangedRowOfRosterId(m_selectedRoster->rosterId()) : -1;
}

// A row without a roster clears the selection and sends -1 to the view. The tree is not told; a
// caller that needs this calls rosterSelectedInTable() itself.
void ManageClassesController::setSelectedRow(int arrangedRow)
{
    m_selectedRoster = m_table.rosterAt(arrangedRow);
    emit selectTableRow(m_selectedRoster ? arrangedRow : -1);
}

// ---- Committing ---------------------------------------------------------------------------

void ManageClassesController::commitEdits()
{
    // The open table cell is committed first, then the text fields. This relies on the slot
    // running inside the emit; a queued connection would apply the cell only after the action that
    // follows.
    emit commitTableEditRequested();
    commitPendingFields();
}

void ManageClassesController::commitPendingFields()
{
    for (int field = 0; field < FieldCount; ++field) {
        if (m_pending[field])
            applyField(Field(field));
    }
}

ModelObjectPtr ManageClassesController::currentObjectFor(Field field) const
{
    const CurrentlySelected& current = CurrentlySelected::shared();
    switch (field) {
    case InstructorName:
    case InstructorNumber: return current.instructor();
    case GradeName: return current.grade();
    case PeClassName:
    case PeClassDescription: return current.peClass();
    case FieldCount: break;
    }
    return nullptr;
}

// The first edit fixes the target, and later ones only replace the text. If typing starts with
// instructor A selected and B is selected before the commit, m_pending still holds A and the text
// goes there. The first edit must therefore arrive before the selection moves, as
// currentObjectFor() reads the selection of the moment.
void ManageClassesController::userEditedField(Field field, const QString& text)
{
    if (field < 0 || field >= FieldCount)
        return;
    m_text[field] = text;
    if (!m_pending[field])
        m_pending[field] = currentObjectFor(field);
}

void ManageClassesController::fieldEditingFinished(Field field)
{
    switch (field) {
    case InstructorName: instructorNameLostFocus(); break;
    case InstructorNumber: instuctorNumberLostFocus(); break;
    case GradeName: gradeLostFocus(); break;
    case PeClassName: peClassNameLostFocus(); break;
    case PeClassDescription: peClassDescriptionLostFocus(); break;
    case FieldCount: break;
    }
}

qsizetype ManageClassesController::fieldLength(Field field)
{
    switch (field) {
    case InstructorName: return SchemaLengths::instructorName;
    case InstructorNumber: return SchemaLengths::instructorNumber;
    case GradeName: return SchemaLengths::gradeName;
    case PeClassName: return SchemaLengths::peClassName;
    case PeClassDescription: return SchemaLengths::peClassDescription;
    case FieldCount: break;
    }
    return 0;
}

// Without a pending object the text goes to the current selection. That happens when an unedited
// field loses focus; apart from the instructor name, a field is then written only if its text
// differs from the stored value.
void ManageClassesController::applyField(Field field)
{
    using namespace TreeModelAccess;
    // The text goes to the object it was typed for, even when the selection has moved on.
    ModelObjectPtr target = m_pending[field] ? m_pending[field] : currentObjectFor(field);
    // Cleared before anything is written, so a nested commitPendingFields() skips this field. If
    // the target has been removed, its text is dropped.
    m_pending[field].reset();
    if (target && target->isRemoved())
        return;
    const QString text = SchemaLengths::fit(m_text[field], fieldLength(field));
    const bool current = target && target == currentObjectFor(field);
    switch (field) {
    case InstructorName:
        // The current instructor goes through the tree controller. One left behind by a changed
        // selection is set directly, so the text does not land on the instructor selected now.
        if (!target || current) {
            m_tree.updateInstructorName(text);
        } else if (const InstructorPtr instructor = asInstructor(target)) {
            instructor->setInstructorName(text);
            m_tree.updateSort();
        }
        break;
    case InstructorNumber:
        if (const InstructorPtr instructor = asInstructor(target)) {
            if (instructor->instructorNumber() != text)
                instructor->setInstructorNumber(text);
            m_tree.updateSort();
        } else {
            log("THIS SHOULD NEVER HAPPEN. updateInstructoNumber WAS CALLED WHILE currentlySelectedInstructor WAS NULL");
        }
        break;
    case GradeName:
        if (const GradePtr grade = asGrade(target)) {
            if (grade->gradeName() != text)
                grade->setGradeName(text);
            m_tree.updateSort();
        } else {
            log("THIS SHOULD NEVER HAPPEN. updateGradeName WAS CALLED WHILE currentlySelectedGrade WAS NULL");
        }
        break;
    case PeClassName:
        if (const PeClassPtr peClass = asPeClass(target)) {
            if (peClass->peClassName() != text)
                peClass->setPeClassName(text);
            m_tree.updateSort();
        } else {
            log("THIS SHOULD NEVER HAPPEN. updatePeClassName WAS CALLED WHILE currentlySelectedPeClass WAS NULL");
        }
        break;
    case PeClassDescription:
        // The description is not shown in the tree, so nothing re-sorts.
        if (const PeClassPtr peClass = asPeClass(target)) {
            if (peClass->peClassDescription() != text)
                peClass->setDescription(text);
        } else {
            log("THIS SHOULD NEVER HAPPEN. updatePeClassDescription WAS CALLED WHILE currentlySelectedPeClass WAS NULL");
        }
        break;
    case FieldCount: break;
    }
}

void ManageClassesController::instructorNameLostFocus() { applyField(InstructorName); }
void ManageClassesController::instuctorNumberLostFocus() { applyField(InstructorNumber); }
void ManageClassesController::gradeLostFocus() { applyField(GradeName); }
void ManageClassesController::peClassNameLostFocus() { applyField(PeClassName); }
void ManageClassesController::peClassDescriptionLostFocus() { applyField(PeClassDescription); }

void ManageClassesController::controlTextDidEndEditing()
{
    m_table.invalidate();
    m_tree.updateSort();
}

// ---- Following the tree -------------------------------------------------------------------

void ManageClassesController::fill(bool instructor, bool grade, bool peClass)
{
    // A level that is switched off is shown empty even if something is selected there. With (true,
    // true, false) the instructor and grade are loaded, while both class fields are blank and
    // disabled.
    const CurrentlySelected& current = CurrentlySelected::shared();
    const InstructorPtr i = instructor ? current.instructor() : nullptr;
    const GradePtr g = grade ? current.grade() : nullptr;
    const PeClassPtr c = peClass ? current.peClass() : nullptr;
    m_text[InstructorName] = i ? i->instructorName() : QString();
    m_text[InstructorNumber] = i ? i->instructorNumber() : QString();
    m_text[GradeName] = g ? g->gradeName() : QString();
    m_text[PeClassName] = c ? c->peClassName() : QString();
    m_text[PeClassDescription] = c ? c->peClassDescription() : QString();
    m_fieldEnabled[InstructorName] = m_fieldEnabled[InstructorNumber] = instructor;
    m_fieldEnabled[GradeName] = grade;
    m_fieldEnabled[PeClassName] = m_fieldEnabled[PeClassDescription] = peClass;
    // The typed text has just been overwritten, so its targets go too. Edits must be committed
    // before fill() runs or they are lost.
    for (auto& pending : m_pending)
        pending.reset();
}

// The flags are positional, in the order of the button indexes. NewInstructor keeps its state
// whatever the caller passes, so setButtons({}) turns off only the others.
void ManageClassesController::setButtons(std::array<bool, ButtonCount> on)
{
    on[NewInstructor] = m_buttonEnabled[NewInstructor];
    m_buttonEnabled = on;
}

void ManageClassesController::fillTable(const PeClassPtr& peClass)
{
    // A cell being edited belongs to the rows about to go: its value is applied first, and its
    // editor closed, so neither the edit is lost nor an editor left over the new rows.
    emit commitTableEditRequested();
    m_table.setContent(peClass ? peClass->enumeratorOfRosters() : QList<RosterPtr>());
    // The old selection may not be among the new rows. rosterSelectedInOutline() therefore selects
    // its row after this call.
    setSelectedRow(-1);
}

// The four methods that follow keep this same order. Committing comes first because fill()
// discards pending text, and stateChanged comes last so that the view reads the finished state.
void ManageClassesController::instructorSelectedInOutline()
{
    commitPendingFields();
    fill(true, false, false);
    fillTable(nullptr);
    setButtons({true, true, true, false, false, false, false, false});
    emit stateChanged();
}

void ManageClassesController::gradeSelectedInOutline()
{
    commitPendingFields();
    fill(true, true, false);
    fillTable(nullptr);
    setButtons({true, true, true, true, true, false, false, false});
    emit stateChanged();
}

void ManageClassesController::peClassSelectedInOutline()
{
    commitPendingFields();
    fill(true, true, true);
    fillTable(CurrentlySelected::shared().peClass());
    setButtons({true, true, true, true, true, true, true, false});
    emit stateChanged();
}

void ManageClassesController::rosterSelectedInOutline(const RosterPtr& roster)
{
    commitPendingFields();
    fill(true, true, true);
    fillTable(CurrentlySelected::shared().peClass());
    setButtons({true, true, true, true, true, true, true, true});
    if (roster)
        setSelectedRow(m_table.arrangedRowOfRosterId(roster->rosterId()));
    emit stateChanged();
}

void ManageClassesController::selectionClearedInOutline()
{
    commitPendingFields();
    fill(false, false, false);
    fillTable(nullptr);
    setButtons({});
    emit stateChanged();
}

// ---- New ----------------------------------------------------------------------------------

void ManageClassesController::newInstructorListener()
{
    // Checked before anything is committed, so without a database the user gets only the alert.
    if (!DataModel::currentDBQueue()) {
        DBFileManager::presentNoDbLoadedAlertDialogInWindow(m_window);
        return;
    }
    commitEdits();
    m_tree.addNewInstructorToCurrentDatabase();
    emit selectFieldText(InstructorName);
}

void ManageClassesController::newGradeListener()
{
    m_tree.addNewGradeToCurrentInstructor();
    emit selectFieldText(GradeName);
}

void ManageClassesController::newPeClassListener()
{
    commitEdits();
    m_tree.addNewPeClassToCurrentGrade();
    emit selectFieldText(PeClassName);
}

// The student is created under a placeholder name, then entered in the current class, and the
// first name cell is opened for typing. The row is looked up only after the tree has added the
// entry, since its place depends on how the table is arranged.
void ManageClassesController::newStudentListener()
{
    commitEdits();
    DataModel* model = dataModel();
    if (!model || !CurrentlySelected::shared().peClass())
        return;
    const StudentPtr student = model->newStudentNamed(Strings::localized(QStringLiteral("NEW_STUDENT_FIRSTNAME")),
                                                      Strings::localized(QStringLiteral("NEW_STUDENT_LASTNAME")),
                                                      QString(), Student::NotGiven);
    if (!student)
        return;
    const RosterPtr roster = m_tree.addNewStudentToCurrentPeClassWithStudent(student);
    if (!roster) {
        // No student is left behind without a class.
        student->remove();
        return;
    }
    const int row = m_table.arrangedRowOfRosterId(roster->rosterId());
    if (row < 0)
        return;
    setSelectedRow(row);
    emit editTableCell(row, RosterTableModel::FirstName);
}

void ManageClassesController::createNewStudent()
{
    newStudentListener();
}

// ---- Delete -------------------------------------------------------------------------------

bool ManageClassesController::confirm(const QString& message, bool asSheet, std::function<void()> onYes)
{
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = message;
    alert.informativeText = QStringLiteral("This action CANNOT be undone!");
    alert.buttons = {Strings::localized(QStringLiteral("Yes")), Strings::localized(QStringLiteral("No"))};
    // The sheet is answered later, so false here says nothing about the choice, whereas the modal
    // path runs onYes before it returns. The guard keeps a late answer from reaching a destroyed
    // controller, since the callbacks passed in capture this.
    if (asSheet) {
        QPointer<ManageClassesController> guard(this);
        AlertPresenter::shared().beginSheet(alert, [guard, onYes](int response) {
            if (guard && response == AlertFirstButton)
                onYes();
        });
        return false;
    }
    if (AlertPresenter::shared().runModal(alert) != AlertFirstButton)
        return false;
    onYes();
    return true;
}

void ManageClassesController::deleteInstructorListener()
{
    commitEdits();
    const InstructorPtr target = CurrentlySelected::shared().instructor();
    if (!target)
        return;
    const QString message =
        QStringLiteral("Are you absolutely sure you want to delete the Instructor: %1?").arg(m_text[InstructorName]);
    // The answer comes later; it deletes the instructor that was asked about, if it is still there.
    confirm(message, true, [this, target] {
        DataModel* model = dataModel();
        if (target->isRemoved() || !model || !model->memberOfInstructors(target))
            return;
        // The removal works on the current selection, which may have moved while the sheet was
        // open, so the target is selected again first.
        CurrentlySelected::shared().setInstructor(target);
        m_tree.removeCurrentInstructor();
    });
}

void ManageClassesController::deleteGradeListener()
{
    commitEdits();
    const GradePtr target = CurrentlySelected::shared().grade();
    if (!target)
        return;
    const QString message = QStringLiteral("Are you absolutely sure you want to delete Grade: %1?").arg(m_text[GradeName]);
    // Asked modally, so the answer is handled before this method returns. The target is still
    // checked, in case it was removed in the meantime.
    confirm(message, false, [this, target] {
        if (target->isRemoved())
            return;
        CurrentlySelected::shared().setGrade(target);
        m_tree.removeCurrentGrade();
    });
}

void ManageClassesController::deletePeClassListener()
{
    commitEdits();
    const PeClassPtr target = CurrentlySelected::shared().peClass();
    if (!target)
        return;
    const QString message =
        QStringLiteral("Are you absolutely sure you want to delete this P.E. class: %1?").arg(m_text[PeClassName]);
    confirm(message, false, [this, target] {
        if (target->isRemoved())
            return;
        CurrentlySelected::shared().setPeClass(target);
        m_tree.removeCurrentPeClass();
    });
}

// Starts from the table's selection and passes it on to the tree, so both refer to the same entry
// before the question is asked.
void ManageClassesController::deleteStudentListener()
{
    commitEdits();
    const RosterPtr roster = m_table.rosterAt(selectedRow());
    if (!roster)
        return;
    m_tree.rosterSelectedInTable(roster);
    const StudentPtr student = roster->student();
    const QString message = QStringLiteral("Are you absolutely sure you want to delete %1 %2?")
                                .arg(student ? student->firstName() : QString(), student ? student->lastName() : QString());
    confirm(message, false, [this, roster] {
        // Taken before the removal, because the entry has no row afterwards and n decides which
        // row is selected next.
        const int n = m_table.arrangedRowOfRosterId(roster->rosterId());
        if (roster->isRemoved() || n < 0)
            return;
        CurrentlySelected::shared().setRoster(roster);
        m_tree.removeCurrentRoster();
        // A refused removal has been reported and leaves the table as it was.
        if (!roster->isRemoved())
            return;
        m_table.removeRoster(roster);
        if (m_table.count() == 0) {
            setSelectedRow(-1);
            m_buttonEnabled[DeleteStudent] = false;
            emit stateChanged();
            return;
        }
        // Selects the row above the deleted one, or the new first row when the first was deleted.
        // Deleting row 3 of five selects row 2, and deleting row 0 selects row 0.
        const int next = std::min(n == 0 ? 0 : n - 1, m_table.count() - 1);
        setSelectedRow(next);
        m_tree.rosterSelectedInTable(m_table.rosterAt(next));
        m_buttonEnabled[DeleteStudent] = true;
        emit stateChanged();
    });
}

// ---- The table ----------------------------------------------------------------------------

void ManageClassesController::studentSelectedInTable(int arrangedRow)
{
    const RosterPtr roster = m_table.rosterAt(arrangedRow);
    // Set directly instead of through setSelectedRow(), so a choice made in the table does not
    // send selectTableRow back to it. An empty row clears the selection and turns the delete
    // button off.
    m_selectedRoster = roster;
    m_tree.rosterSelectedInTable(roster);
    m_buttonEnabled[DeleteStudent] = bool(roster);
    emit stateChanged();
}

void ManageClassesController::headerClicked(int column)
{
    m_table.sortByColumnClicked(column);
}

void ManageClassesController::warningClicked(int row)
{
    Q_UNUSED(row);
    const RosterPtr roster = m_table.rosterAt(selectedRow());
    const StudentPtr student = roster ? roster->student() : nullptr;
    DataModel* model = dataModel();
    if (!student || !student->isDuplicated() || !model || !m_duplicateRunner)
        return;
    const QList<StudentPtr> duplicates = model->findDuplicatesToStudent(student);
    const QList<RosterPtr> removed = m_duplicateRunner(*model, student, duplicates);
    // The merges have already changed the model; this takes the removed entries out of the table
    // and the tree as well.
    for (const RosterPtr& entry : removed) {
        m_table.removeRoster(entry);
        m_tree.removeRoster(entry);
    }
    if (removed.isEmpty())
        return;
    // The merge may have taken the selected entry; the tree's selection is read again so
    // CurrentlySelected and the table never keep a removed entry.
    const RosterPtr selected = CurrentlySelected::shared().roster();
    // Falls back to the class of the removed entry, if it still has one, so that outlineSelected()
    // does not start from an entry that is gone.
    if (selected && removed.contains(selected)) {
        if (const PeClassPtr peClass = selected->peClass())
            m_tree.selectClass(peClass);
    }
    m_tree.outlineSelected(false);
}
