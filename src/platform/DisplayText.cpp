#include "DisplayText.h"

QString DisplayText::cut(const QString& text)
{
    if (text.size() <= longest)
        return text;
    qsizetype end = longest;
    // Never half a character: a surrogate pair stays whole or goes whole.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}
