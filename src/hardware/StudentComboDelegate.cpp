/*
 * Edits a student cell: the combo box is filled from the model's StudentNamesRole, shows the
 * cell's current text, and reports back under one of two roles.
 */
#include "StudentComboDelegate.h"

#include "WorkoutTableModel.h"

#include <QComboBox>

QWidget* StudentComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // Typed text must not become a list item, because setModelData reports positions that have to
    // match the model's order.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(index.data(WorkoutTableModel::StudentNamesRole).toStringList());
    return combo;
}

void StudentComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // Filling an empty combo box selects item 0, so the selection is cleared before the cell's
    // text is set; clearing afterwards would wipe that text.
    combo->setCurrentIndex(-1);
    combo->setEditText(index.data(Qt::EditRole).toString());
}

void StudentComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const int picked = combo->currentIndex();
    // Two students may share a name, so a pick from the list is handed on by its position.
    if (picked >= 0 && combo->itemText(picked) == combo->currentText())
        model->setData(index, picked, WorkoutTableModel::StudentIndexRole);
    else
        model->setData(index, combo->currentText(), Qt::EditRole);
}
