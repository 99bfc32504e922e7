#include "BoundedTextEdit.h"

#include "SchemaLengths.h"

#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

BoundedTextEdit::BoundedTextEdit(qsizetype maximumLength, QWidget* parent)
    : QPlainTextEdit(parent), m_maximumLength(maximumLength)
{
    // A word longer than the line is broken where the line ends.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

QString BoundedTextEdit::cut(const QString& text, qsizetype maximumLength)
{
    // No room left (a paste into a full editor) takes nothing.
    return SchemaLengths::fit(text, std::max<qsizetype>(0, maximumLength));
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QTextCursor cursor = textCursor();
    // What stays of the present text once the selection is replaced.
    const qsizetype kept =
        qsizetype(document()->characterCount() - 1) - (cursor.selectionEnd() - cursor.selectionStart());
    const QString text = source->text();
    const QString taken = cut(text, m_maximumLength - kept);
    if (taken.size() == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData shortened;
    shortened.setText(taken);
    QPlainTextEdit::insertFromMimeData(&shortened);
    emit textCut();
}
