#pragma once

#include <QString>

// The program's user-facing texts, looked up by key. A key without a text gives the key itself.
namespace Strings {
QString localized(const QString& key);
// Tests may add or replace texts.
void setText(const QString& key, const QString& text);
}
