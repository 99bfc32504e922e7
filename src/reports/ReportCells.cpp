/*
 * Maps each report type and column to a named row field and a format, and turns the field's value
 * into the printed text. The builder asks cell() for the mapping, reads the field from its row and
 * hands the value to format(). The mappings are hash tables keyed by the column's number, built
 * once and then only read. A column absent from a type's table is how that report says it does not
 * print it.
 */
#include "ReportCells.h"

#include "DisplayValueTransformers.h"

#include <QHash>

namespace {

using Cells = QHash<int, ReportCell>;

// The fields the summaries have in common. The quick summary leaves out the names, so a name
// column there counts as invalid.
void addShared(Cells& cells, bool withNames)
{
    if (withNames) {
        cells.insert(int(ReportColumn::FirstName), {QStringLiteral("firstName"), CellFormat::Text});
        cells.insert(int(ReportColumn::LastName), {QStringLiteral("lastName"), CellFormat::Text});
    }
    cells.insert(int(ReportColumn::ClassName), {QStringLiteral("peClass"), CellFormat::Text});
    cells.insert(int(ReportColumn::Grade), {QStringLiteral("grade"), CellFormat::Text});
    cells.insert(int(ReportColumn::Instructor), {QStringLiteral("instructor"), CellFormat::Text});
    cells.insert(int(ReportColumn::Days), {QStringLiteral("days"), CellFormat::Number});
    cells.insert(int(ReportColumn::Steps), {QStringLiteral("steps"), CellFormat::Number});
    cells.insert(int(ReportColumn::AvgSteps), {QStringLiteral("avgSteps"), CellFormat::Number});
    cells.insert(int(ReportColumn::Activity), {QStringLiteral("activityTime"), CellFormat::Time});
    cells.insert(int(ReportColumn::AvgActivity), {QStringLiteral("avgActivityTime"), CellFormat::Time});
    cells.insert(int(ReportColumn::Mvpa), {QStringLiteral("mvpa"), CellFormat::Time});
    cells.insert(int(ReportColumn::AvgMvpa), {QStringLiteral("avgMvpa"), CellFormat::Time});
}

Cells workoutCells()
{
    Cells cells{
        {int(ReportColumn::FirstName), {QStringLiteral("studentFirstname"), CellFormat::Text}},
        {int(ReportColumn::LastName), {QStringLiteral("studentLastname"), CellFormat::Text}},
        {int(ReportColumn::ClassName), {QStringLiteral("classname"), CellFormat::Text}},
        {int(ReportColumn::Grade), {QStringLiteral("gradeName"), CellFormat::Text}},
        {int(ReportColumn::Instructor), {QStringLiteral("instructorName"), CellFormat::Text}},
        {int(ReportColumn::Date), {QStringLiteral("date"), CellFormat::Text}},
        {int(ReportColumn::Time), {QStringLiteral("time"), CellFormat::Text}},
        {int(ReportColumn::Steps), {QStringLiteral("steps"), CellFormat::Number}},
        {int(ReportColumn::StepsPerMinute), {QStringLiteral("stepsPerMinute"), CellFormat::Number}},
        {int(ReportColumn::Activity), {QStringLiteral("activityTime"), CellFormat::Time}},
        {int(ReportColumn::PedNumber), {QStringLiteral("pedoNumber"), CellFormat::Pedometer}},
        {int(ReportColumn::StudentNumber), {QStringLiteral("studentNumber"), CellFormat::Text}},
        {int(ReportColumn::PedSpm), {QStringLiteral("spmString"), CellFormat::Text}},
        {int(ReportColumn::Mvpa), {QStringLiteral("mvpa"), CellFormat::Time}},
        {int(ReportColumn::PercentMvpa), {QStringLiteral("percentMVPAString"), CellFormat::Text}},
    };
    // Relies on the nine band columns having consecutive numbers from Mvpa80 on. Band 120 gives an
    // offset of (120 - 80) / 10 = 4 and the field "mvpa120".
    for (int band = 80; band <= 160; band += 10)
        cells.insert(int(ReportColumn::Mvpa80) + (band - 80) / 10, {QStringLiteral("mvpa%1").arg(band), CellFormat::Time});
    return cells;
}

Cells quickSummaryCells()
{
    Cells cells;
    addShared(cells, false);
    return cells;
}

// The weekly and monthly tables differ only in the column passed in. It reads the same field as
// TimeRange, so a sum row shows its "Total" under either one.
Cells periodSummaryCells(ReportColumn periodColumn)
{
    Cells cells;
    addShared(cells, true);
    cells.insert(int(ReportColumn::TimeRange), {QStringLiteral("timeRange"), CellFormat::Text});
    cells.insert(int(periodColumn), {QStringLiteral("timeRange"), CellFormat::Text});
    cells.insert(int(ReportColumn::PedNumber), {QStringLiteral("pedNum"), CellFormat::Pedometer});
    return cells;
}

// Pedometer numbers are formatted as plain digits here, unlike in the other reports: 1234 stays
// "1234", and 0 prints nothing.
Cells classRosterCells()
{
    return Cells{
        {int(ReportColumn::FirstName), {QStringLiteral("firstName"), CellFormat::Text}},
        {int(ReportColumn::LastName), {QStringLiteral("lastName"), CellFormat::Text}},
        {int(ReportColumn::ClassName), {QStringLiteral("peClassName"), CellFormat::Text}},
        {int(ReportColumn::Gender), {QStringLiteral("gender"), CellFormat::Gender}},
        {int(ReportColumn::PedNumber), {QStringLiteral("pedometerNumber"), CellFormat::Digits}},
        {int(ReportColumn::StudentNumber), {QStringLiteral("studentNumber"), CellFormat::Text}},
    };
}

// The first call builds the tables for all types. They live until the program ends, so the
// returned reference stays valid.
const Cells& cellsOf(ReportType type)
{
    static const Cells workouts = workoutCells();
    static const Cells quick = quickSummaryCells();
    static const Cells weekly = periodSummaryCells(ReportColumn::WeekOf);
    static const Cells monthly = periodSummaryCells(ReportColumn::Month);
    static const Cells roster = classRosterCells();
    static const Cells none;
    switch (type) {
    case ReportType::Workouts:
        return workouts;
    case ReportType::QuickSummary:
        return quick;
    case ReportType::WeeklySummary:
        return weekly;
    case ReportType::MonthlySummary:
        return monthly;
    case ReportType::ClassRoster:
        return roster;
    case ReportType::Invalid:
        break;
    }
    return none;
}

// Grouping is always "," every three digits, whatever the locale: the printed report is the
// same on every desk.
QString grouped(qint64 value)
{
    // The sign is taken off before grouping because it would count as a digit: -123456 would
    // otherwise become "-,123,456".
    const bool negative = value < 0;
    QString digits = QString::number(value);
    if (negative)
        digits.remove(0, 1);
    // Working from the right keeps the positions still to come valid: 1234567 becomes "1234,567"
    // and then "1,234,567". Stopping above 0 avoids a leading comma for 123456.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

}

namespace ReportCells {

// The list follows the numbering of ReportColumn, which starts at 1, so column 10 reads entry 9,
// "Steps". A new column needs its header at the matching place, or the later headers shift.
QString header(ReportColumn column)
{
    static const char* const headers[] = {
        "First Name", "Last Name", "Class Name", "Grade", "Instructor", "Title", "Date", "Time", "Days",
        "Steps", "Avg Steps", "Steps/Min", "Activity", "Avg Activity", "Time Range", "Week Of", "Month",
        "Gender", "Ped #", "Student #", "Ped SPM", "MVPA", "% MVPA", "Avg MVPA", "MVPA80", "MVPA90",
        "MVPA100", "MVPA110", "MVPA120", "MVPA130", "MVPA140", "MVPA150", "MVPA160",
    };
    const int id = int(column);
    if (id < 1 || id > int(std::size(headers)))
        return QString();
    return QString::fromLatin1(headers[id - 1]);
}

std::optional<ReportCell> cell(ReportType type, ReportColumn column)
{
    const Cells& cells = cellsOf(type);
    const auto found = cells.constFind(int(column));
    if (found == cells.constEnd())
        return std::nullopt;
    return *found;
}

// Missing values must be caught before the switch: converted to a number they would be 0 and print
// as "0" or "Male".
QString format(const QVariant& value, CellFormat format)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("");
    switch (format) {
    case CellFormat::Text:
        return value.toString();
    case CellFormat::Number:
        return grouped(value.toLongLong());
    case CellFormat::Time:
        return DisplayValueTransformers::secondsToTime(value.toDouble());
    case CellFormat::Pedometer:
        // Zero is still printed here, so -1 gives "", 0 gives "0" and 1234 gives "1,234".
        return value.toLongLong() < 0 ? QStringLiteral("") : grouped(value.toLongLong());
    case CellFormat::Digits:
        return value.toLongLong() > 0 ? QString::number(value.toLongLong()) : QStringLiteral("");
    case CellFormat::Gender:
        switch (value.toLongLong()) {
        case 0:
            return QStringLiteral("Male");
        case 1:
            return QStringLiteral("Female");
        default:
            return QStringLiteral("N/A");
        }
    }
    // Reached only for a format value outside the enumeration, since each case above returns.
    return QStringLiteral("");
}

}
