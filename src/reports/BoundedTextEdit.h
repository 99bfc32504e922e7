#pragma once

#include <QPlainTextEdit>

// A plain-text editor that takes at most `maximumLength` characters from a paste or a drop: the
// rest is left out before it is inserted (a million characters of one word would hold the editor
// in its layout for minutes), and textCut() tells. Typing is not limited; whoever stores the text
// cuts it.
class BoundedTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit BoundedTextEdit(qsizetype maximumLength, QWidget* parent = nullptr);

    // The text's first `maximumLength` characters, never half of a surrogate pair.
    static QString cut(const QString& text, qsizetype maximumLength);

signals:
    void textCut();

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    qsizetype m_maximumLength;
};
