#pragma once

#include <QTableView>

class StudentTableDelegate;

// The Class Setup tab's student table: a click in the warning column asks the delegate about
// the duplicate, and Tab out of the last editable column asks it for a new student.
class StudentsTable : public QTableView {
    Q_OBJECT
public:
    explicit StudentsTable(QWidget* parent = nullptr);

    StudentTableDelegate* studentDelegate() const { return m_studentDelegate; }
    void setStudentDelegate(StudentTableDelegate* delegate) { m_studentDelegate = delegate; }
    // Applies and closes the open cell editor, if any.
    void commitOpenEditor();
    // Whether Tab out of that column makes a new student: only warning columns follow it.
    bool tabCreatesStudent(int column) const;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

signals:
    // A cell edit ended (the value, if changed, is in the model).
    void cellEditingEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    StudentTableDelegate* m_studentDelegate = nullptr;
};
