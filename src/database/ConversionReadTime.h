#pragma once

#include <QString>

#include <optional>

// Read times of older files in the one form the reports compare and group as text,
// "yyyy-MM-dd HH:mm:ss" in local time.
class ConversionReadTime {
public:
    static const QString& storedFormat();
    // The stored form of a read time written another way (other separators, one-digit fields,
    // a zone, month/day/year with AM or PM, a date alone); nothing when it cannot be read.
    static std::optional<QString> normalised(const QString& text);
};
