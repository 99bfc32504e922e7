#pragma once

#include <QString>

// Texts as a view shows them. A name or description far longer than any column declares
// (a damaged or crafted file) would be shaped whole on every paint and size calculation, so
// views show at most `longest` characters followed by an ellipsis. Only views use this:
// sorting, matching a typed name, storage, reports and export keep the full text.
namespace DisplayText {
inline constexpr qsizetype longest = 500;

QString cut(const QString& text);
}
