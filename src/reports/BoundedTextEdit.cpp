#include "BoundedTextEdit.h"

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
    if (text.size() <= maximumLength)
        return text;
    qsizetype length = std::max<qsizetype>(0, maximumLength);
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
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
