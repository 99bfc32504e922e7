/*
 * Catches the delete keys before the table view sees them and passes other keys on.
 */
#include "DeletableTable.h"

#include <QKeyEvent>

DeletableTable::DeletableTable(QWidget* parent) : QTableView(parent) {}

void DeletableTable::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The text test also catches keys with another code that produce the DEL (0x7F) or backspace
    // (0x08) character.
    const bool isDeleteKey = key == Qt::Key_Delete || key == Qt::Key_Backspace
                             || (!event->text().isEmpty()
                                 && (event->text().at(0) == QChar(0x7F) || event->text().at(0) == QChar(0x08)));
    if (isDeleteKey) {
        if (m_deleteListener)
            m_deleteListener->deletePressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
