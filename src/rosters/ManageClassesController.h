#pragma once

#include "ClassTreeHost.h"
#include "ModelTypes.h"
#include "RostersTableController.h"
#include "StudentTableDelegate.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class ClassTreeController;
class DataModel;
class QWidget;

// The "Class Setup" tab's rules: the instructor, grade and class fields that follow the tree's
// selection, the new and delete buttons of each level, and the student table with its
// duplicate merge. The page only shows this state and forwards the user's input.
class ManageClassesController : public QObject, public StudentTableDelegate {
    Q_OBJECT
public:
    enum Field : int { InstructorName = 0, InstructorNumber, GradeName, PeClassName, PeClassDescription, FieldCount };
    enum Button : int {
        NewInstructor = 0,
        DeleteInstructor,
        NewGrade,
        DeleteGrade,
        NewPeClass,
        DeletePeClass,
        NewStudent,
        DeleteStudent,
        ButtonCount
    };
    // Runs the merge dialog for the student and its duplicates; returns the roster entries the
    // merges removed.
    using DuplicateRunner = std::function<QList<RosterPtr>(DataModel&, const StudentPtr&, const QList<StudentPtr>&)>;

    explicit ManageClassesController(ClassTreeController& tree, QObject* parent = nullptr);

    RostersTableController& rostersTableController() { return m_table; }
    QString fieldText(Field field) const { return m_text[field]; }
    bool isFieldEnabled(Field field) const { return m_fieldEnabled[field]; }
    bool isButtonEnabled(Button button) const { return m_buttonEnabled[button]; }
    // The arranged row of the selected student, -1 for none; it follows the student through re-sorts.
    int selectedRow() const;
    void setWindow(QWidget* window) { m_window = window; }
    void setDuplicateRunner(DuplicateRunner runner) { m_duplicateRunner = std::move(runner); }

    // Ends an edit in progress: the table's open cell and any typed field text are applied to
    // the object they were typed for.
    void commitEdits();

    // Selection callbacks from the class tree.
    void instructorSelectedInOutline();
    void gradeSelectedInOutline();
    void peClassSelectedInOutline();
    void rosterSelectedInOutline(const RosterPtr& roster);
    void selectionClearedInOutline();

    // Typing in a field; the text belongs to the object selected when typing began.
    void userEditedField(Field field, const QString& text);
    // The end-of-editing actions of the fields.
    void fieldEditingFinished(Field field);
    void instructorNameLostFocus();
    void instuctorNumberLostFocus();
    void gradeLostFocus();
    void peClassNameLostFocus();
    void peClassDescriptionLostFocus();
    // A table cell's edit ended: the table and the tree re-sort.
    void controlTextDidEndEditing();

    void newInstructorListener();
    void newGradeListener();
    void newPeClassListener();
    void newStudentListener();
    void deleteInstructorListener();
    void deleteGradeListener();
    void deletePeClassListener();
    void deleteStudentListener();
    void studentSelectedInTable(int arrangedRow);
    void headerClicked(int column);

    // StudentTableDelegate
    void warningClicked(int row) override;
    void createNewStudent() override;

signals:
    // Fields, buttons or table content changed; the page shows them again.
    void stateChanged();
    void selectTableRow(int arrangedRow);
    void editTableCell(int arrangedRow, int column);
    void selectFieldText(ManageClassesController::Field field);
    // The page applies its open cell editor now.
    void commitTableEditRequested();

private:
    void fill(bool instructor, bool grade, bool peClass);
    void setButtons(std::array<bool, ButtonCount> on);
    void fillTable(const PeClassPtr& peClass);
    void setSelectedRow(int arrangedRow);
    void commitPendingFields();
    void applyField(Field field);
    // The length the schema keeps for what the field holds.
    static qsizetype fieldLength(Field field);
    bool confirm(const QString& message, bool asSheet, std::function<void()> onYes);
    ModelObjectPtr currentObjectFor(Field field) const;
    DataModel* dataModel() const;

    ClassTreeController& m_tree;
    RostersTableController m_table;
    std::array<QString, FieldCount> m_text;
    std::array<bool, FieldCount> m_fieldEnabled{};
    std::array<bool, ButtonCount> m_buttonEnabled{};
    // The object each field's typed text belongs to, while it is not yet applied.
    std::array<ModelObjectPtr, FieldCount> m_pending;
    // The selected student is kept by entry, not by row, so a re-sort never changes who it is.
    RosterPtr m_selectedRoster;
    QWidget* m_window = nullptr;
    DuplicateRunner m_duplicateRunner;
};
