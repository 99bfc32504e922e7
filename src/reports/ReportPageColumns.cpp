/*
 * Keeps one fixed table of columns for each report page and answers questions about a page from
 * it. wordsOf picks the table, and words, identifiers and titles each walk it from start to end,
 * so their lists have equal length and an index in one fits the others. An identifier is the
 * page's prefix followed by a column word; printColumn takes it apart again to find the table
 * entry and its print settings. The other functions mostly switch on the page to give its type
 * number, file name and log texts. The tables are constant, so calls may come in any order.
 */
#include "ReportPageColumns.h"

#include <QHash>

namespace ReportPageColumns {

namespace {

// One column of one page. The word is the tail of the column's identifier, so changing it changes
// the identifier, while the title can change freely without affecting the lookup. A column keeps
// its columnId from table to table where it prints: Steps is 10 on four pages.
struct Word {
    const char* word;
    const char* title;
    int columnId; // 0: not printed
    int width;
};

// Titles are the report columns' header texts, so the screen and the PDF name a column alike.
const QList<Word>& wordsOf(ReportPage page)
{
    // The instructor column has the word "Title" here, though the summary pages use "Instructor"
    // for the same id 5. The words "80" to "160" must match the numbers that
    // advancedWorkoutIdentifiers counts through.
    static const QList<Word> workouts{
        {"Title", "Instructor", 5, kTableWidth},
        {"GradeName", "Grade", 4, kTableWidth},
        {"ClassName", "Class Name", 3, kTableWidth},
        {"StudentFirstName", "First Name", 1, kTableWidth},
        {"StudentLastName", "Last Name", 2, kTableWidth},
        {"StudentNumber", "Student #", 20, kTableWidth},
        {"PedoNumber", "Ped #", 19, 42},
        {"Date", "Date", 7, kTableWidth},
        {"Time", "Time", 8, kTableWidth},
        {"Steps", "Steps", 10, kTableWidth},
        {"StepsPerMin", "Steps/Min", 12, kTableWidth},
        {"ActivityTime", "Activity", 13, kTableWidth},
        {"MVPA", "MVPA", 22, kTableWidth},
        {"PercentMVPA", "% MVPA", 23, kTableWidth},
        {"SPM", "Ped SPM", 21, kTableWidth},
        {"80", "MVPA80", 25, kTableWidth},
        {"90", "MVPA90", 26, kTableWidth},
        {"100", "MVPA100", 27, kTableWidth},
        {"110", "MVPA110", 28, kTableWidth},
        {"120", "MVPA120", 29, kTableWidth},
        {"130", "MVPA130", 30, kTableWidth},
        {"140", "MVPA140", 31, kTableWidth},
        {"150", "MVPA150", 32, kTableWidth},
        {"160", "MVPA160", 33, kTableWidth},
    };
    // Has no student or pedometer columns, and each width here is kTableWidth, so the printed
    // widths follow the screen.
    static const QList<Word> quick{
        {"Instructor", "Instructor", 5, kTableWidth},
        {"Grade", "Grade", 4, kTableWidth},
        {"Class", "Class Name", 3, kTableWidth},
        {"Days", "Days", 9, kTableWidth},
        {"Steps", "Steps", 10, kTableWidth},
        {"AvgSteps", "Avg Steps", 11, kTableWidth},
        {"ActivityTime", "Activity", 13, kTableWidth},
        {"AvgActivity", "Avg Activity", 14, kTableWidth},
        {"MVPA", "MVPA", 22, kTableWidth},
        {"AvgMVPA", "Avg MVPA", 24, kTableWidth},
    };
    // The first five columns take their screen widths; from "Ped #" on the widths are fixed and
    // add up to 442 points when all nine are visible (42+80+20+40+40+50+50+50+70).
    static const QList<Word> weekly{
        {"Instructor", "Instructor", 5, kTableWidth},
        {"Grade", "Grade", 4, kTableWidth},
        {"Class", "Class Name", 3, kTableWidth},
        {"FirstName", "First Name", 1, kTableWidth},
        {"LastName", "Last Name", 2, kTableWidth},
        {"PedoNumber", "Ped #", 19, 42},
        {"TimeRange", "Week Of", 16, 80},
        {"Days", "Days", 9, 20},
        {"Steps", "Steps", 10, 40},
        {"AvgSteps", "Avg Steps", 11, 40},
        {"ActivityTime", "Activity", 13, 50},
        {"AvgActivity", "Avg Activity", 14, 50},
        {"MVPA", "MVPA", 22, 50},
        {"AvgMVPA", "Avg MVPA", 24, 70},
    };
    // Close to the weekly table but not interchangeable with it: the pedometer word is "PedNum"
    // instead of "PedoNumber", TimeRange prints as column 17 instead of 16, and AvgMVPA is 71
    // points wide instead of 70.
    static const QList<Word> monthly{
        {"Instructor", "Instructor", 5, kTableWidth},
        {"Grade", "Grade", 4, kTableWidth},
        {"Class", "Class Name", 3, kTableWidth},
        {"FirstName", "First Name", 1, kTableWidth},
        {"LastName", "Last Name", 2, kTableWidth},
        {"PedNum", "Ped #", 19, 42},
        {"TimeRange", "Month", 17, 80},
        {"Days", "Days", 9, 20},
        {"Steps", "Steps", 10, 40},
        {"AvgSteps", "Avg Steps", 11, 40},
        {"ActivityTime", "Activity", 13, 50},
        {"AvgActivity", "Avg Activity", 14, 50},
        {"MVPA", "MVPA", 22, 50},
        {"AvgMVPA", "Avg MVPA", 24, 71},
    };
    // The pedometer word has yet another form here, "PedometerNumber", but prints with the same id
    // 19 and width 42 as elsewhere.
    static const QList<Word> roster{
        {"ClassName", "Class Name", 3, kTableWidth},
        {"FirstName", "First Name", 1, kTableWidth},
        {"LastName", "Last Name", 2, kTableWidth},
        {"Gender", "Gender", 18, kTableWidth},
        {"PedometerNumber", "Ped #", 19, 42},
        {"StudentNumber", "Student #", 20, kTableWidth},
    };
    // The physical-activity report prints its own way, not through these columns.
    static const QList<Word> physical{
        {"Instructor", "Instructor", 0, 0},
        {"Grade", "Grade", 0, 0},
        {"Class", "Class Name", 0, 0},
        {"FirstName", "First Name", 0, 0},
        {"LastName", "Last Name", 0, 0},
        {"Days", "Days", 0, 0},
        {"Steps", "Steps", 0, 0},
        {"AvgSteps", "Avg Steps", 0, 0},
        {"ActivityTime", "Activity", 0, 0},
        {"AvgActivity", "Avg Activity", 0, 0},
        {"MVPA", "MVPA", 0, 0},
        {"AvgMVPA", "Avg MVPA", 0, 0},
    };
    // Static because the function returns a reference, which has to stay valid after the call.
    // Callers loop over it without a special case and get empty lists.
    static const QList<Word> none;
    // With no default label, a compiler that checks enum switches can point out a page added
    // without a table.
    switch (page) {
    case ReportPage::Workouts: return workouts;
    case ReportPage::QuickSummary: return quick;
    case ReportPage::WeeklySummary: return weekly;
    case ReportPage::MonthlySummary: return monthly;
    case ReportPage::ClassRoster: return roster;
    case ReportPage::PhysicalActivity: return physical;
    case ReportPage::None: break;
    }
    return none;
}

// Empty for PhysicalActivity and None.
QString exportName(ReportPage page)
{
    switch (page) {
    case ReportPage::Workouts: return QStringLiteral("exportWorkoutsToPDF");
    case ReportPage::QuickSummary: return QStringLiteral("exportClassSummaryToPDF");
    case ReportPage::WeeklySummary: return QStringLiteral("exportWeeklySummaryToPDF");
    // The monthly line has always been spelt this way.
    case ReportPage::MonthlySummary: return QStringLiteral("exportMontlySummaryToPDF");
    case ReportPage::ClassRoster: return QStringLiteral("exportClassRosterToPDF");
    default: return QString();
    }
}

} // namespace

// No prefix is the beginning of another, which lets printColumn reject another page's identifier
// by its start alone. None gives an empty prefix that every identifier starts with, but its table
// is empty, so nothing is found there either.
QString prefix(ReportPage page)
{
    switch (page) {
    case ReportPage::Workouts: return QStringLiteral("reportsWorkoutsColumn");
    case ReportPage::QuickSummary: return QStringLiteral("reportsClassSummaryColumn");
    case ReportPage::WeeklySummary: return QStringLiteral("reportsWeeklyColumn");
    case ReportPage::MonthlySummary: return QStringLiteral("reportsMonthlyColumn");
    case ReportPage::ClassRoster: return QStringLiteral("reportsRosterColumn");
    case ReportPage::PhysicalActivity: return QStringLiteral("reportsPhysicalColumn");
    case ReportPage::None: break;
    }
    return QString();
}

QStringList words(ReportPage page)
{
    QStringList out;
    for (const Word& w : wordsOf(page))
        out << QString::fromLatin1(w.word);
    return out;
}

// Joins the two without checking that the page has such a word: WeeklySummary with "Days" gives
// "reportsWeeklyColumnDays", and an unknown word gives an identifier that printColumn turns down.
QString identifier(ReportPage page, const QString& word)
{
    return prefix(page) + word;
}

QStringList identifiers(ReportPage page)
{
    QStringList out;
    for (const Word& w : wordsOf(page))
        out << identifier(page, QString::fromLatin1(w.word));
    return out;
}

QStringList titles(ReportPage page)
{
    QStringList out;
    for (const Word& w : wordsOf(page))
        out << QString::fromLatin1(w.title);
    return out;
}

// For WeeklySummary, "reportsWeeklyColumnTimeRange" loses its 19-character prefix, leaving
// "TimeRange", which matches the entry with id 16 and width 80. The comparison is case-sensitive.
std::optional<PrintColumn> printColumn(ReportPage page, const QString& id)
{
    const QString pre = prefix(page);
    // mid cuts by length alone, so without this check another page's identifier could be cut at
    // the wrong place and compared as if it were a word.
    if (!id.startsWith(pre))
        return std::nullopt;
    const QString word = id.mid(pre.size());
    for (const Word& w : wordsOf(page)) {
        // An id of 0 counts as no match, so PhysicalActivity gives nothing for each of its columns
        // even though the words are found.
        if (word == QLatin1String(w.word) && w.columnId > 0)
            return PrintColumn{w.columnId, w.width};
    }
    return std::nullopt;
}

// One less than the page's own number for the five listed pages, so Workouts, page 1, is type 0.
// The -1 for other pages must not be used as an index.
int reportType(ReportPage page)
{
    switch (page) {
    case ReportPage::Workouts: return 0;
    case ReportPage::QuickSummary: return 1;
    case ReportPage::WeeklySummary: return 2;
    case ReportPage::MonthlySummary: return 3;
    case ReportPage::ClassRoster: return 4;
    default: return -1;
    }
}

// A bare file name without a folder, empty for pages that have none.
QString reportFileName(ReportPage page)
{
    switch (page) {
    case ReportPage::Workouts: return QStringLiteral("workoutReport.pdf");
    case ReportPage::QuickSummary: return QStringLiteral("quickSummary.pdf");
    case ReportPage::WeeklySummary: return QStringLiteral("weeklySummaryReport.pdf");
    case ReportPage::MonthlySummary: return QStringLiteral("monthlySummaryReport.pdf");
    case ReportPage::ClassRoster: return QStringLiteral("classRosterReport.pdf");
    default: return QString();
    }
}

QString unmappedColumnMessage(ReportPage page, const QString& id)
{
    // Both values go into one arg call, which fills the places in a single pass; with chained
    // calls a "%2" inside the first value would be replaced too.
    return QStringLiteral("PANIC!! AN UNHANDLED COLUMN HEADER NAME WAS ENCOUNTERED IN ReportsController.%1.\n"
                          "The column name was \"%2\"")
        .arg(exportName(page), id);
}

QString printFunctionName(ReportPage page)
{
    switch (page) {
    case ReportPage::Workouts: return QStringLiteral("-[ReportsController(Workouts) createWorkoutsPDF]");
    case ReportPage::QuickSummary:
        return QStringLiteral("-[ReportsController(ClassSummary) printClassSummaryReport]");
    case ReportPage::WeeklySummary:
        return QStringLiteral("-[ReportsController(WeeklySummary) printWeeklySummaryReport]");
    case ReportPage::MonthlySummary:
        return QStringLiteral("-[ReportsController(MonthlySummary) printMonthlySummaryReport]");
    case ReportPage::ClassRoster: return QStringLiteral("-[ReportsController(ClassRoster) printClassRosterReport]");
    default: return QString();
    }
}

// Counts 80, 90 and so on to 160, both ends included. A band changed here must change in the
// workouts table as well, or its identifier matches no column.
QStringList advancedWorkoutIdentifiers()
{
    QStringList out;
    for (int band = 80; band <= 160; band += 10)
        out << identifier(ReportPage::Workouts, QString::number(band));
    return out;
}

}
