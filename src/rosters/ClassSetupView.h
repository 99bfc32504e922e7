#pragma once

#include "ManageClassesController.h"

#include <QColor>
#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;
class StudentsTable;

// The "Class Setup" page: the fields and buttons of instructor, grade and class, and the
// student table. It shows the controller's state and forwards every input to it.
class ClassSetupView : public QWidget {
    Q_OBJECT
public:
    explicit ClassSetupView(ManageClassesController& controller, QWidget* parent = nullptr);
    ~ClassSetupView() override;

    QLineEdit* field(ManageClassesController::Field field) const { return m_fields[field]; }
    QPushButton* button(ManageClassesController::Button button) const { return m_buttons[button]; }
    StudentsTable* studentsTable() const { return m_table; }

private:
    void refresh();
    void selectRow(int row);
    void editCell(int row, int column);

    ManageClassesController& m_controller;
    std::array<QLineEdit*, ManageClassesController::FieldCount> m_fields{};
    std::array<QPushButton*, ManageClassesController::ButtonCount> m_buttons{};
    StudentsTable* m_table = nullptr;
    bool m_updating = false;
    QColor m_deleteColor;
};
