#pragma once

#include <QDialog>

class ChooseStudent;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The window of the choose-student dialog: a floating, non-modal tool window above the main
// window. It shows the state of its ChooseStudent and forwards what the user does.
class ChooseStudentDialog : public QDialog {
    Q_OBJECT
public:
    ChooseStudentDialog(ChooseStudent& choice, QWidget* parent);

    QComboBox* combo(int which) const { return m_combos[which]; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* instructionLabel() const { return m_instruction; }
    QCheckBox* assignPedometerCheck() const { return m_assign; }

protected:
    // Closing the window asks the same question as Cancel.
    void reject() override;

private:
    void refresh();

    ChooseStudent& m_choice;
    QLabel* m_instruction;
    QLineEdit* m_pedometerNumber;
    QComboBox* m_combos[4];
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QCheckBox* m_assign;
    bool m_refreshing = false;
};
