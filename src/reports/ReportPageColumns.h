#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The report pages, numbered as the print command and the menu know them.
enum class ReportPage : int {
    None = 0,
    Workouts = 1,
    QuickSummary = 2,
    WeeklySummary = 3,
    MonthlySummary = 4,
    ClassRoster = 5,
    PhysicalActivity = 6,
};

// The fixed column vocabulary of each report page: the column words in check-box order, the
// identifiers made from them, the titles shown on screen, and how a visible column prints.
namespace ReportPageColumns {

// How one column prints: its report column id and its width in points; width 0 takes the
// column's on-screen width.
struct PrintColumn {
    int columnId = 0;
    int width = 0;
};

inline constexpr int kTableWidth = 0;

QString prefix(ReportPage page);
QStringList words(ReportPage page);
// prefix + word for each word.
QStringList identifiers(ReportPage page);
QString identifier(ReportPage page, const QString& word);
QStringList titles(ReportPage page);
// Nothing for an identifier the page does not print (the PDF leaves it out and the log says so).
std::optional<PrintColumn> printColumn(ReportPage page, const QString& identifier);
// The report type that the page's PDF is built as, and its file in the caches folder.
int reportType(ReportPage page);
QString reportFileName(ReportPage page);
// The log line for a visible column that the page does not print, and the function it names.
QString unmappedColumnMessage(ReportPage page, const QString& identifier);
QString printFunctionName(ReportPage page);

// The nine advanced workout columns, MVPA 80 to 160.
QStringList advancedWorkoutIdentifiers();

}
