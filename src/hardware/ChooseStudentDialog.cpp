/*
 * Draws the state of a ChooseStudent and sends the user's input back to it, keeping no choice of
 * its own. Data runs in a circle: a widget's signal calls the choice, the choice emits changed(),
 * and refresh copies lists, picks, texts and button state into the widgets. m_refreshing breaks
 * the circle while refresh writes. The choice is held by reference and must outlive the window.
 */
#include "ChooseStudentDialog.h"

#include "ChooseStudent.h"

#include "Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ChooseStudentDialog::ChooseStudentDialog(ChooseStudent& choice, QWidget* parent)
    // A tool window floats above its main window; staying on top of everything would also
    // cover the confirmation that Cancel opens.
    : QDialog(parent, Qt::Tool)
    , m_choice(choice)
{
    setModal(false);
    setWindowTitle(Strings::localized(QStringLiteral("ZENTO_CHOOSE_STUDENT_TITLE")));
    m_instruction = new QLabel(this);
    m_instruction->setWordWrap(true);
    m_pedometerNumber = new QLineEdit(this);
    m_pedometerNumber->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(Strings::localized(QStringLiteral("ZENTO_CHOOSE_STUDENT_PEDOMETER")), m_pedometerNumber);
    const QString labels[4] = {QStringLiteral("ZENTO_CHOOSE_STUDENT_INSTRUCTOR"),
                               QStringLiteral("ZENTO_CHOOSE_STUDENT_GRADE"),
                               QStringLiteral("ZENTO_CHOOSE_STUDENT_CLASS"),
                               QStringLiteral("ZENTO_CHOOSE_STUDENT_STUDENT")};
    // The loop index doubles as the ChooseStudent::Combo value, so the labels, m_combos and the
    // enum must keep the same order.
    for (int which = 0; which < 4; ++which) {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        // Without this, Enter would add the typed text as an item, and the box would no longer
        // match the choice's list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        m_combos[which] = combo;
        form->addRow(Strings::localized(labels[which]), combo);
        const auto kind = ChooseStudent::Combo(which);
        // The activated signal comes from user picks only, not from the setCurrentIndex call in
        // refresh.
        connect(combo, &QComboBox::activated, this, [this, kind](int index) {
            if (!m_refreshing)
                m_choice.selectItem(kind, index);
        });
        connect(combo, &QComboBox::editTextChanged, this, [this, kind](const QString& text) {
            if (!m_refreshing)
                m_choice.setComboText(kind, text);
        });
        // Fires on Enter or when the box loses focus, which is when the choice decides whether
        // typed text enables OK.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] {
            if (!m_refreshing)
                m_choice.textShouldEndEditing();
        });
    }
    m_assign = new QCheckBox(Strings::localized(QStringLiteral("ZENTO_CHOOSE_STUDENT_ASSIGN")), this);
    form->addRow(QString(), m_assign);
    connect(m_assign, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_choice.setAssignPedometer(on);
    });

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(Strings::localized(QStringLiteral("OK_BUTTON_TITLE")), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_choice.OKPressed(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_choice.CancelPressed(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_instruction);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(&m_choice, &ChooseStudent::changed, this, &ChooseStudentDialog::refresh);
    // No changed() has arrived through the new connection yet, so the present state is drawn by
    // hand.
    refresh();
    // Cascaded from the main window's corner.
    if (parent)
        move(parent->window()->frameGeometry().topLeft() + QPoint(24, 24));
}

void ChooseStudentDialog::reject()
{
    // QDialog::reject is not called, so the window stays visible until a confirmed answer makes
    // the choice hide it. Escape also ends up here.
    m_choice.CancelPressed();
}

void ChooseStudentDialog::refresh()
{
    m_refreshing = true;
    m_instruction->setText(m_choice.instructionLabel());
    m_pedometerNumber->setText(QString::number(m_choice.pedometerNumber()));
    for (int which = 0; which < 4; ++which) {
        const auto kind = ChooseStudent::Combo(which);
        QComboBox* combo = m_combos[which];
        // This silences the combo box alone; its line edit and the check box are separate objects,
        // whose signals m_refreshing holds back.
        const QSignalBlocker blocker(combo);
        // Rebuilt only when it changed, so typing in a box keeps its cursor.
        QStringList items;
        for (int i = 0; i < m_choice.numberOfItemsInComboBox(kind); ++i)
            items << m_choice.objectValueForItemAtIndex(kind, i);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        if (items != shown) {
            combo->clear();
            combo->addItems(items);
        }
        // The order matters: a rebuild can move the current item, and setting the index overwrites
        // the edit text. For a typed "Ann" without a pick, index -1 empties the box and the step
        // below puts "Ann" back.
        if (combo->currentIndex() != m_choice.selectedIndex(kind))
            combo->setCurrentIndex(m_choice.selectedIndex(kind));
        if (combo->currentText() != m_choice.comboText(kind))
            combo->setEditText(m_choice.comboText(kind));
    }
    m_assign->setChecked(m_choice.assignPedometer());
    m_ok->setEnabled(m_choice.isOKEnabled());
    m_refreshing = false;
}
