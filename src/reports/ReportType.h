#pragma once

#include <QtGlobal>

#include <optional>

// Which tabular report is printed. Invalid is declared but no page prints it; the builder
// treats it, like any value outside Workouts ... ClassRoster, as an invalid type.
enum class ReportType : qint64 {
    Workouts = 0,
    QuickSummary = 1,
    WeeklySummary = 2,
    MonthlySummary = 3,
    ClassRoster = 4,
    Invalid = 5,
};

// Nothing for a raw value outside 0 ... 5.
inline std::optional<ReportType> reportTypeFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return static_cast<ReportType>(raw);
}
