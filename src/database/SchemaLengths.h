#pragma once

#include <QString>

// The text lengths the current schema declares for what a teacher types. SQLite does not
// enforce them, so whatever takes a typed or imported text cuts it here before storing it (an
// import reports the rows it cut); reading keeps whatever a file holds.
namespace SchemaLengths {
inline constexpr qsizetype instructorName = 50;
inline constexpr qsizetype instructorNumber = 20;
inline constexpr qsizetype gradeName = 50;
inline constexpr qsizetype peClassName = 50;
inline constexpr qsizetype peClassDescription = 500;
inline constexpr qsizetype firstName = 50;
inline constexpr qsizetype lastName = 50;
inline constexpr qsizetype studentNumber = 50;

// The text within `length` characters, never splitting a character made of two.
inline QString fit(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype end = length;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}
}
