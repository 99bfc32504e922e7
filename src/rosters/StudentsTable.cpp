#include "StudentsTable.h"

#include "RosterTableModel.h"
#include "Student.h"
#include "StudentTableDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

// Gender is chosen from its three values rather than typed.
class GenderDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        for (qint64 gender : {Student::Male, Student::Female, Student::NotGiven})
            box->addItem(RosterTableModel::genderText(gender), gender);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }
};

} // namespace

StudentsTable::StudentsTable(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setItemDelegateForColumn(RosterTableModel::Gender, new GenderDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
}

bool StudentsTable::tabCreatesStudent(int column) const
{
    return column >= RosterTableModel::Warning - 1;
}

void StudentsTable::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The editor is the current cell's; the focus may be elsewhere (a menu, the list of a combo box).
    QPointer<QWidget> editor = indexWidget(currentIndex());
    if (!editor) {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (w->parentWidget() == viewport()) {
                editor = w;
                break;
            }
        }
    }
    if (!editor)
        return;
    commitData(editor);
    // Applying the value may have refilled the rows, and the view has then let the editor go.
    if (editor && state() == QAbstractItemView::EditingState && indexWidget(currentIndex()) == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void StudentsTable::mousePressEvent(QMouseEvent* event)
{
    // The row is selected first, so the delegate reads the clicked student as selected.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.column() == RosterTableModel::Warning && m_studentDelegate)
        m_studentDelegate->warningClicked(index.row());
}

void StudentsTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const int column = currentIndex().column();
    const bool newStudent = hint == QAbstractItemDelegate::EditNextItem && tabCreatesStudent(column) && m_studentDelegate;
    QTableView::closeEditor(editor, newStudent ? QAbstractItemDelegate::NoHint : hint);
    emit cellEditingEnded();
    if (newStudent) {
        // After the editor has gone, so the new row's editor can open.
        QPointer<StudentsTable> guard(this);
        QMetaObject::invokeMethod(this, [guard] {
            if (guard && guard->m_studentDelegate)
                guard->m_studentDelegate->createNewStudent();
        }, Qt::QueuedConnection);
    }
}
