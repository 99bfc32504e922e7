/*
 * Builds the class setup page and keeps its widgets in step with a ManageClassesController. Input
 * goes one way: edits, clicks and table selections are passed to the controller. Its stateChanged
 * signal answers with refresh(), which reads the field texts and enabled states back. m_updating
 * is on while refresh() or selectRow() changes widgets, so the signals this sets off are not taken
 * for the user's input. Fields and buttons sit in arrays indexed by the controller's enums, and
 * the constructor must fill them before its closing refresh().
 */
#include "ClassSetupView.h"

#include "AppManager.h"
#include "ButtonStyling.h"
#include "RosterTableModel.h"
#include "Strings.h"
#include "StudentsTable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

} // namespace

ClassSetupView::ClassSetupView(ManageClassesController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    using C = ManageClassesController;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    layout->addLayout(form);

    // The order must follow C::Field, because f picks the label, the grid row and the enum value
    // together. At f = 2 the grade label and its edit land on row 2, where the grade buttons are
    // placed further down.
    const char* labels[] = {"CLASS_SETUP_INSTRUCTOR", "CLASS_SETUP_INSTRUCTOR_NUMBER", "CLASS_SETUP_GRADE",
                            "CLASS_SETUP_CLASS", "CLASS_SETUP_DESCRIPTION"};
    for (int f = 0; f < C::FieldCount; ++f) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(labels[f]));
        m_fields[f] = edit;
        form->addWidget(new QLabel(text(labels[f]), this), f, 0);
        form->addWidget(edit, f, 1);
        const auto field = C::Field(f);
        // textEdited is sent for typing but not for setText(), so the texts refresh() fills in do
        // not come back as edits.
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& value) {
            m_controller.userEditedField(field, value);
        });
        // This signal also comes when a field loses the focus, which can happen when refresh()
        // disables the field being edited; the flag keeps that case from the controller.
        connect(edit, &QLineEdit::editingFinished, this, [this, field] {
            if (!m_updating)
                m_controller.fieldEditingFinished(field);
        });
    }
    // Falls back to a fixed red when the shared colour is not valid. The result is kept in a
    // member because refresh() needs it again when a delete button is switched on.
    m_deleteColor = AppManager::shared().colorQuenzoRed().isValid() ? AppManager::shared().colorQuenzoRed()
                                                                    : QColor(218, 41, 28);
    const QColor red = m_deleteColor;
    // Makes a new/delete pair, stores both buttons under their enum values and connects them to
    // the given controller methods. A row of 0 or more puts them into columns 2 and 3 of the form;
    // with -1 the caller has to place them.
    auto addPair = [&](C::Button newButton, C::Button deleteButton, const char* newKey, int row, void (C::*onNew)(),
                       void (C::*onDelete)()) {
        auto* add = new QPushButton(text(newKey), this);
        auto* remove = new QPushButton(this);
        stylizeWithTitle(remove, text("DELETE_BUTTON_TITLE"), red);
        add->setObjectName(QString::fromLatin1(newKey));
        // The delete buttons share one title, so the object name is built from the partner's key
        // to tell them apart: NEW_GRADE gives DELETE_NEW_GRADE.
        remove->setObjectName(QStringLiteral("DELETE_%1").arg(QString::fromLatin1(newKey)));
        m_buttons[newButton] = add;
        m_buttons[deleteButton] = remove;
        connect(add, &QPushButton::clicked, this, [this, onNew] { (m_controller.*onNew)(); });
        connect(remove, &QPushButton::clicked, this, [this, onDelete] { (m_controller.*onDelete)(); });
        if (row >= 0) {
            form->addWidget(add, row, 2);
            form->addWidget(remove, row, 3);
        }
        return std::pair{add, remove};
    };
    addPair(C::NewInstructor, C::DeleteInstructor, "NEW_INSTRUCTOR", 0, &C::newInstructorListener,
            &C::deleteInstructorListener);
    addPair(C::NewGrade, C::DeleteGrade, "NEW_GRADE", 2, &C::newGradeListener, &C::deleteGradeListener);
    addPair(C::NewPeClass, C::DeletePeClass, "NEW_CLASS", 3, &C::newPeClassListener, &C::deletePeClassListener);
    form->setColumnStretch(1, 1);

    layout->addWidget(new QLabel(text("CLASS_SETUP_STUDENTS"), this));
    m_table = new StudentsTable(this);
    m_table->setObjectName(QStringLiteral("studentsTable"));
    // The model has to be set before the header sections are configured and before the selection
    // model is connected: the sections come from the model, and setModel() gives the view a new
    // selection model.
    m_table->setModel(&m_controller.rostersTableController());
    m_table->setStudentDelegate(&m_controller);
    // This call without a column applies to the whole header, so it has to precede the calls for
    // single columns, which it would otherwise overwrite.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(RosterTableModel::Warning, QHeaderView::Fixed);
    m_table->setColumnWidth(RosterTableModel::Warning, 28);
    m_table->horizontalHeader()->setSectionResizeMode(RosterTableModel::FirstName, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(RosterTableModel::LastName, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);
    auto* studentButtons = new QHBoxLayout;
    studentButtons->addStretch(1);
    layout->addLayout(studentButtons);
    // The student buttons belong below the table, so they are made with row -1 and added to their
    // own layout, behind the stretch that pushes them to the right.
    const auto [addStudent, removeStudent] = addPair(C::NewStudent, C::DeleteStudent, "NEW_STUDENT", -1,
                                                     &C::newStudentListener, &C::deleteStudentListener);
    studentButtons->addWidget(addStudent);
    studentButtons->addWidget(removeStudent);

    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_controller.headerClicked(column); });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_updating)
            return;
        // The controller gets one row number: the first fully selected row, or -1 when there is
        // none.
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        m_controller.studentSelectedInTable(rows.isEmpty() ? -1 : rows.first().row());
    });
    connect(m_table, &StudentsTable::cellEditingEnded, this, [this] { m_controller.controlTextDidEndEditing(); });

    connect(&m_controller, &C::stateChanged, this, &ClassSetupView::refresh);
    connect(&m_controller, &C::selectTableRow, this, &ClassSetupView::selectRow);
    connect(&m_controller, &C::editTableCell, this, &ClassSetupView::editCell);
    // Connected straight to the table, so a controller that needs the typed text can have an open
    // cell editor committed first.
    connect(&m_controller, &C::commitTableEditRequested, m_table, &StudentsTable::commitOpenEditor);
    connect(&m_controller, &C::selectFieldText, this, [this](C::Field field) {
        m_fields[field]->setFocus();
        m_fields[field]->selectAll();
    });
    refresh();
}

ClassSetupView::~ClassSetupView()
{
    // The table closes an open editor while it is destroyed, after this view has gone; that last
    // end of editing must not reach the controller through a view that is no longer there.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
}

// Reads the whole state anew instead of tracking what changed, so it can run at any time and as
// often as needed once the arrays are filled.
void ClassSetupView::refresh()
{
    // Filling the fields is not the user's editing.
    const QScopedValueRollback<bool> updating(m_updating, true);
    for (int f = 0; f < ManageClassesController::FieldCount; ++f) {
        const auto field = ManageClassesController::Field(f);
        // setText() moves the cursor to the end, so an unchanged text is left alone; otherwise
        // typing in the middle of a field would lose its place with the next state change.
        if (m_fields[f]->text() != m_controller.fieldText(field))
            m_fields[f]->setText(m_controller.fieldText(field));
        m_fields[f]->setEnabled(m_controller.isFieldEnabled(field));
    }
    for (int b = 0; b < ManageClassesController::ButtonCount; ++b) {
        const bool on = m_controller.isButtonEnabled(ManageClassesController::Button(b));
        // Read before setEnabled(), so that the restyling below runs on a real change. Odd values
        // of Button are taken to be delete buttons, so the enum has to keep each new button on an
        // even value with its delete button next.
        const bool changed = m_buttons[b]->isEnabled() != on;
        m_buttons[b]->setEnabled(on);
        // The red title is a style sheet colour, which would otherwise stay red when the button is off.
        if (changed && b % 2 == 1)
            stylizeWithTitle(m_buttons[b], text("DELETE_BUTTON_TITLE"),
                             on ? m_deleteColor : palette().color(QPalette::Disabled, QPalette::ButtonText));
    }
}

// Shows the controller's choice of row in the table; a negative row clears the selection. The flag
// stops the selection handler from reporting that choice back as a click.
void ClassSetupView::selectRow(int row)
{
    const QScopedValueRollback<bool> updating(m_updating, true);
    if (row < 0) {
        m_table->clearSelection();
        return;
    }
    m_table->selectRow(row);
    m_table->scrollTo(m_table->model()->index(row, 0));
}

// Opens the editor of one cell; a row or column outside the model gives an invalid index and
// nothing happens. Unlike selectRow() this does not set m_updating, so a selection change caused
// by setCurrentIndex() does reach the controller.
void ClassSetupView::editCell(int row, int column)
{
    const QModelIndex index = m_table->model()->index(row, column);
    if (!index.isValid())
        return;
    m_table->setFocus();
    m_table->setCurrentIndex(index);
    m_table->edit(index);
}
