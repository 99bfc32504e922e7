#pragma once

#include <QString>

// Time texts back into seconds, the reverse of the seconds-to-time display.
class Converters {
public:
    // "h:m:s", "m:s" (m at most 60) or "s"; anything else, none and "" give 0. Each part reads
    // like a plain text-to-integer conversion (leading blanks, a sign, the digits up to the first
    // other character). The sum is taken in 64 bits, so large parts cannot wrap around.
    static qint64 ConvertTimeStringToSeconds(const QString& text);
};
