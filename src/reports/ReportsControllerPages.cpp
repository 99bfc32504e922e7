// The report pages of the Reports tab: their columns, refills and check-box updates.
#include "ReportsController.h"

#include "DataModel.h"
#include "ButtonStyling.h"
#include "DisplayValueTransformers.h"
#include "StudentTotals.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

namespace DVT = DisplayValueTransformers;

namespace {

// Builds a column whose getter yields a QString, as the sort key calls toLower() on it. The getter
// is captured by value in both lambdas, so the column stays usable after the builder returns.
// fromLatin1 copies the word, so the pointer passed in need only last for the call.
template <typename Row, typename Get>
ReportTableColumn<Row> textColumn(ReportPage page, const char* word, Get get)
{
    ReportTableColumn<Row> column;
    column.identifier = ReportPageColumns::identifier(page, QString::fromLatin1(word));
    column.text = [get](const Row& row) { return QVariant(get(row)); };
    // Names sort as people read them, not by code point.
    column.sortKey = [get](const Row& row) { return QVariant(get(row).toLower()); };
    return column;
}

// Keeps the displayed text and the sort value apart: as text "1,200" would sort before "900",
// while the qint64 key puts 900 first. Both lambdas convert to qint64, so a getter that returns a
// fractional value has the fraction dropped in the cell and in the sorting alike.
template <typename Row, typename Get>
ReportTableColumn<Row> numberColumn(ReportPage page, const char* word, Get get)
{
    ReportTableColumn<Row> column;
    column.identifier = ReportPageColumns::identifier(page, QString::fromLatin1(word));
    column.text = [get](const Row& row) { return QVariant(DVT::numberWithCommas(qint64(get(row)))); };
    column.sortKey = [get](const Row& row) { return QVariant(qint64(get(row))); };
    column.numeric = true;
    return column;
}

// The getter gives seconds. The cell shows them through secondsToTime, and the key stays the plain
// number, so the order follows the duration and does not depend on how the text is laid out.
template <typename Row, typename Get>
ReportTableColumn<Row> timeColumn(ReportPage page, const char* word, Get get)
{
    ReportTableColumn<Row> column;
    column.identifier = ReportPageColumns::identifier(page, QString::fromLatin1(word));
    column.text = [get](const Row& row) { return QVariant(DVT::secondsToTime(double(get(row)))); };
    column.sortKey = [get](const Row& row) { return QVariant(double(get(row))); };
    column.numeric = true;
    return column;
}

// A blank cell for a missing pedometer and for a Total row.
template <typename Row, typename Get>
ReportTableColumn<Row> pedometerColumn(ReportPage page, const char* word, Get get)
{
    // Formatted without thousands separators because the number names a device and is not a
    // quantity. The sort key is the raw number, so rows with a blank cell still sort by the value
    // they hold.
    ReportTableColumn<Row> column;
    column.identifier = ReportPageColumns::identifier(page, QString::fromLatin1(word));
    column.text = [get](const Row& row) { return QVariant(DVT::idNoCommas(qint64(get(row)))); };
    column.sortKey = [get](const Row& row) { return QVariant(qint64(get(row))); };
    column.numeric = true;
    return column;
}

// Pairs titles with columns by position alone, so each column list in this file must be in the
// same order as ReportPageColumns::titles(page). Inserting a column in the middle of one list
// without the other shifts the headings after it. If there are fewer titles than columns, value(i)
// gives an empty heading and does not fail.
template <typename Row>
QList<ReportTableColumn<Row>> titled(ReportPage page, QList<ReportTableColumn<Row>> columns)
{
    const QStringList titles = ReportPageColumns::titles(page);
    for (int i = 0; i < columns.size(); ++i)
        columns[i].title = titles.value(i);
    return columns;
}

// Builds the 24 columns of the Workouts page in display order: seven from the list, date and time,
// four figures, percent and SPM, then nine bands. Columns whose text and sort key come from
// different getters are put together by hand, since the helpers above take a single getter.
QList<ReportTableColumn<ReportRowWorkout>> workoutColumns()
{
    using R = ReportRowWorkout;
    constexpr ReportPage P = ReportPage::Workouts;
    QList<ReportTableColumn<R>> c{
        textColumn<R>(P, "Title", [](const R& r) { return r.instructorName(); }),
        textColumn<R>(P, "GradeName", [](const R& r) { return r.gradeName(); }),
        textColumn<R>(P, "ClassName", [](const R& r) { return r.classname(); }),
        textColumn<R>(P, "StudentFirstName", [](const R& r) { return r.studentFirstname(); }),
        textColumn<R>(P, "StudentLastName", [](const R& r) { return r.studentLastname(); }),
        textColumn<R>(P, "StudentNumber", [](const R& r) { return r.studentNumber(); }),
        pedometerColumn<R>(P, "PedoNumber", [](const R& r) { return r.pedoNumber(); }),
    };
    ReportTableColumn<R> date;
    date.identifier = ReportPageColumns::identifier(P, QStringLiteral("Date"));
    // A date that can't be converted leaves the cell blank.
    date.text = [](const R& r) { return QVariant(DVT::toWorkoutSlashDate(r.date()).value_or(QString())); };
    // Sorts on the full read time and not on the text shown, so the order is chronological, and
    // two workouts of the same day are ordered by their time.
    date.sortKey = [](const R& r) { return QVariant(r.readTime()); };
    c << date;
    ReportTableColumn<R> time;
    time.identifier = ReportPageColumns::identifier(P, QStringLiteral("Time"));
    time.text = [](const R& r) { return QVariant(r.time()); };
    // Only the time of day counts here: a workout at 09:00 sorts before one at 14:00 even when it
    // was read on a later day.
    time.sortKey = [](const R& r) { return QVariant(r.readTime().time()); };
    c << time;
    c << numberColumn<R>(P, "Steps", [](const R& r) { return r.steps(); })
      << numberColumn<R>(P, "StepsPerMin", [](const R& r) { return r.stepsPerMinute(); })
      << timeColumn<R>(P, "ActivityTime", [](const R& r) { return r.activityTime(); })
      << timeColumn<R>(P, "MVPA", [](const R& r) { return r.mvpa(); });
    ReportTableColumn<R> percent;
    percent.identifier = ReportPageColumns::identifier(P, QStringLiteral("PercentMVPA"));
    percent.text = [](const R& r) { return QVariant(r.percentMVPAString()); };
    // The cell shows a ready-made string, so the key goes back to the value itself. The SPM column
    // below does the same.
    percent.sortKey = [](const R& r) { return QVariant(r.percentMVPA()); };
    percent.numeric = true;
    c << percent;
    ReportTableColumn<R> spm;
    spm.identifier = ReportPageColumns::identifier(P, QStringLiteral("SPM"));
    spm.text = [](const R& r) { return QVariant(r.spmString()); };
    spm.sortKey = [](const R& r) { return QVariant(r.spm()); };
    spm.numeric = true;
    c << spm;
    // Adds nine columns, for 80, 90 and so on up to 160. The identifier word is the number itself,
    // for example "80".
    for (int band = 80; band <= 160; band += 10) {
        // The named QByteArray keeps the characters alive while timeColumn copies them into the
        // identifier. The band is captured by value because the getter runs long after the loop
        // variable is gone.
        const QByteArray word = QByteArray::number(band);
        c << timeColumn<R>(P, word.constData(), [band](const R& r) { return r.mvpaBand(band); });
    }
    return titled(P, c);
}

// The summary pages share their columns; the weekly and monthly ones add the student and period.
template <typename R>
QList<ReportTableColumn<R>> summaryColumns(ReportPage P)
{
    // Quick Summary gets 10 columns: three names and seven figures. The weekly and monthly pages
    // get 14, with four more placed between the two groups. The test is made at run time, so the
    // row type must offer firstName(), lastName(), pedNum() and timeRange() even when the page
    // leaves those columns out.
    const bool perStudent = P != ReportPage::QuickSummary;
    QList<ReportTableColumn<R>> c{
        textColumn<R>(P, "Instructor", [](const R& r) { return r.instructor(); }),
        textColumn<R>(P, "Grade", [](const R& r) { return r.grade(); }),
        textColumn<R>(P, "Class", [](const R& r) { return r.peClass(); }),
    };
    if (perStudent) {
        // The pedometer column goes by a different word on each page, so code that looks it up by
        // identifier has to use the word of its own page.
        c << textColumn<R>(P, "FirstName", [](const R& r) { return r.firstName(); })
          << textColumn<R>(P, "LastName", [](const R& r) { return r.lastName(); })
          << pedometerColumn<R>(P, P == ReportPage::WeeklySummary ? "PedoNumber" : "PedNum",
                                [](const R& r) { return r.pedNum(); });
        ReportTableColumn<R> range;
        range.identifier = ReportPageColumns::identifier(P, QStringLiteral("TimeRange"));
        const bool weekly = P == ReportPage::WeeklySummary;
        // The page is fixed when the column is built, and the lambda keeps only the flag. Weekly
        // rows show their period as a date and monthly rows as a month start; a period that can't
        // be converted gives a blank cell.
        range.text = [weekly](const R& r) {
            const auto text = weekly ? DVT::toSlashDate(r.timeRange()) : DVT::toMonthStart(r.timeRange());
            return QVariant(text.value_or(QString()));
        };
        // Sorts on the stored period and not on its formatted text. A Total row carries the word
        // "Total" in this same field, so it would not stay beside its student under such a sort.
        range.sortKey = [](const R& r) { return QVariant(r.timeRange()); };
        c << range;
    }
    c << numberColumn<R>(P, "Days", [](const R& r) { return r.days(); })
      << numberColumn<R>(P, "Steps", [](const R& r) { return r.steps(); })
      << numberColumn<R>(P, "AvgSteps", [](const R& r) { return r.avgSteps(); })
      << timeColumn<R>(P, "ActivityTime", [](const R& r) { return r.activityTime(); })
      << timeColumn<R>(P, "AvgActivity", [](const R& r) { return r.avgActivityTime(); })
      << timeColumn<R>(P, "MVPA", [](const R& r) { return r.mvpa(); })
      << timeColumn<R>(P, "AvgMVPA", [](const R& r) { return r.avgMvpa(); });
    return titled(P, c);
}

// The only page here built from rosters and not from a query, so it has no figures. Gender and
// pedometer number are put together by hand because their text comes from their own DVT functions
// while the sort uses the stored value.
QList<ReportTableColumn<ReportRowClassRoster>> classRosterColumns()
{
    using R = ReportRowClassRoster;
    constexpr ReportPage P = ReportPage::ClassRoster;
    QList<ReportTableColumn<R>> c{
        textColumn<R>(P, "ClassName", [](const R& r) { return r.peClassName(); }),
        textColumn<R>(P, "FirstName", [](const R& r) { return r.firstName(); }),
        textColumn<R>(P, "LastName", [](const R& r) { return r.lastName(); }),
    };
    ReportTableColumn<R> gender;
    gender.identifier = ReportPageColumns::identifier(P, QStringLiteral("Gender"));
    gender.text = [](const R& r) { return QVariant(DVT::genderText(r.gender())); };
    // Rows group by the stored gender value, so their order need not be the alphabetical order of
    // the words shown.
    gender.sortKey = [](const R& r) { return QVariant(r.gender()); };
    c << gender;
    ReportTableColumn<R> pedometer;
    pedometer.identifier = ReportPageColumns::identifier(P, QStringLiteral("PedometerNumber"));
    pedometer.text = [](const R& r) { return QVariant(DVT::pedometerNumber(r.pedometerNumber())); };
    pedometer.sortKey = [](const R& r) { return QVariant(r.pedometerNumber()); };
    pedometer.numeric = true;
    c << pedometer << textColumn<R>(P, "StudentNumber", [](const R& r) { return r.studentNumber(); });
    return titled(P, c);
}

// Close to the per-student summary columns, but with no pedometer number or period: five names and
// seven figures, 12 columns in all. The row type has its own getter names, such as avgActivity(),
// so summaryColumns can't serve it.
QList<ReportTableColumn<ReportRowPhysicalActivity>> physicalActivityColumns()
{
    using R = ReportRowPhysicalActivity;
    constexpr ReportPage P = ReportPage::PhysicalActivity;
    QList<ReportTableColumn<R>> c{
        textColumn<R>(P, "Instructor", [](const R& r) { return r.instructor(); }),
        textColumn<R>(P, "Grade", [](const R& r) { return r.grade(); }),
        textColumn<R>(P, "Class", [](const R& r) { return r.peClass(); }),
        textColumn<R>(P, "FirstName", [](const R& r) { return r.firstName(); }),
        textColumn<R>(P, "LastName", [](const R& r) { return r.lastName(); }),
        numberColumn<R>(P, "Days", [](const R& r) { return r.days(); }),
        numberColumn<R>(P, "Steps", [](const R& r) { return r.steps(); }),
        numberColumn<R>(P, "AvgSteps", [](const R& r) { return r.avgSteps(); }),
        timeColumn<R>(P, "ActivityTime", [](const R& r) { return r.activityTime(); }),
        timeColumn<R>(P, "AvgActivity", [](const R& r) { return r.avgActivity(); }),
        timeColumn<R>(P, "MVPA", [](const R& r) { return r.mvpa(); }),
        timeColumn<R>(P, "AvgMVPA", [](const R& r) { return r.avgMvpa(); }),
    };
    return titled(P, c);
}

// Turns query records into table rows one for one and in the same order. The order matters for the
// weekly and monthly pages, where a Total row has to stay next to the rows it sums up.
template <typename Row>
QList<Row> rowsOf(const QList<SummaryReport>& records)
{
    QList<Row> rows;
    rows.reserve(records.size());
    for (const SummaryReport& record : records)
        rows.append(Row(record));
    return rows;
}

} // namespace

// Must run before any of the populate methods, which call setRows on these models without testing
// for null. Quick Summary and Monthly Summary share a row type but need separate models, since
// their columns differ.
void ReportsController::createModels()
{
    m_workoutsModel = std::make_unique<ReportTableModel<ReportRowWorkout>>(workoutColumns());
    m_classSummaryModel =
        std::make_unique<ReportTableModel<ReportRowSummary>>(summaryColumns<ReportRowSummary>(ReportPage::QuickSummary));
    m_weeklyModel = std::make_unique<ReportTableModel<ReportRowWeeklySummary>>(
        summaryColumns<ReportRowWeeklySummary>(ReportPage::WeeklySummary));
    m_monthlyModel = std::make_unique<ReportTableModel<ReportRowSummary>>(
        summaryColumns<ReportRowSummary>(ReportPage::MonthlySummary));
    m_classRosterModel = std::make_unique<ReportTableModel<ReportRowClassRoster>>(classRosterColumns());
    m_physicalModel = std::make_unique<ReportTableModel<ReportRowPhysicalActivity>>(physicalActivityColumns());
    // A Total row is known only by the word "Total" in its period field; no separate flag exists.
    // The text is compared exactly and is not localized, so whatever creates such rows has to use
    // the same word. Quick Summary gets no test because it is filled without StudentTotals.
    m_weeklyModel->setTotalRowTest([](const ReportRowWeeklySummary& row) { return row.timeRange() == QLatin1String("Total"); });
    m_monthlyModel->setTotalRowTest([](const ReportRowSummary& row) { return row.timeRange() == QLatin1String("Total"); });
}

// Gate for the pages that depend on dates, called before their query. It also resets the page's
// message, so it has to come before reportQueryFailure: called after it, it would wipe the error
// just shown.
bool ReportsController::datesInOrder(ReportPage p)
{
    // Only the calendar days are compared. The same day for start and end passes, even when the
    // start's time of day is later than the end's.
    if (getStartDate().date() > getEndDate().date()) {
        page(p).showMessage(Strings::localized(QStringLiteral("REPORT_DATES_REVERSED")));
        return false;
    }
    // Clears what an earlier refill left behind, such as the reversed-dates text.
    page(p).showMessage(QString());
    return true;
}

// Returns true when the query failed and the page now shows why, so callers build rows only on
// false. It works for any result type that has failed() and errorMessage(), which lets the
// different queries share it.
template <typename Result>
bool ReportsController::reportQueryFailure(ReportPage p, const Result& result)
{
    if (!result.failed())
        return false;
    // Title and message go into one arg() call, which replaces both markers in a single pass. A
    // "%2" inside the error text is therefore left as it is.
    page(p).showMessage(QStringLiteral("%1\n%2").arg(
        Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_TITLE")),
        Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_MESSAGE")).arg(result.errorMessage())));
    return true;
}

// ---- Workouts -------------------------------------------------------------------------------

void ReportsController::populateWorkoutsReport()
{
    // The records and the index are emptied first, so reversed dates or a failed query leave both
    // empty, in step with the empty table, and no lookup by workout id can reach a record of the
    // previous selection.
    m_workouts.clear();
    m_workoutIndex.clear();
    QList<ReportRowWorkout> rows;
    if (datesInOrder(ReportPage::Workouts)) {
        auto result = DataModel::getWorkoutReportsForRosters(m_selectedRosters.rosters(), getStartDate().date(),
                                                             getEndDate().date());
        if (!reportQueryFailure(ReportPage::Workouts, result)) {
            // The records are kept as a member because the index below stores positions into this
            // list. Reordering or trimming m_workouts afterwards would make those positions wrong.
            m_workouts = result.records();
            rows.reserve(m_workouts.size());
            m_workoutIndex.reserve(m_workouts.size());
            // Row i, record i and the index entry i are made together. If the third record has id
            // 57, then 57 leads to position 2 in m_workouts and to row 2 of the model before
            // sorting.
            for (qsizetype i = 0; i < m_workouts.size(); ++i) {
                rows.append(ReportRowWorkout(m_workouts.at(i)));
                m_workoutIndex.insert(m_workouts.at(i).workoutId(), i);
            }
        }
    }
    // Reached on every path: with nothing to show, the empty list removes the old rows, so figures
    // for other dates don't stay under the message.
    m_workoutsModel->setRows(std::move(rows));
    updateWorkoutsReportUI();
}

// Handles the basic and the advanced columns in two passes, because the advanced ones are offered
// only when the user has turned them on.
void ReportsController::updateWorkoutsReportUI()
{
    const QStringList ids = ReportPageColumns::identifiers(ReportPage::Workouts);
    const QStringList advancedIds = ReportPageColumns::advancedWorkoutIdentifiers();
    // Takes the advanced identifiers off the end by count, which holds only while they are the
    // last ones in the page's list. With 24 identifiers of which 9 were advanced, the first 15
    // would be updated here.
    updateCheckBoxes(ReportPage::Workouts, ids.mid(0, ids.size() - advancedIds.size()));
    const bool advanced = UserDefaults::shared().boolValue(QStringLiteral("enableAdvancedReportingOptions"));
    ReportPageView& workouts = page(ReportPage::Workouts);
    // With the option off, both the check box and its column are hidden, since a column left
    // showing would have no box to hide it with. With the option on, this loop brings back the box
    // but does not show the column.
    for (const QString& id : advancedIds) {
        if (QCheckBox* box = workouts.checkBox(id))
            box->setHidden(!advanced);
        if (!advanced)
            workouts.setColumnHidden(id, true);
    }
    // Comes after the loop, so the boxes are updated once the columns have been hidden.
    updateCheckBoxes(ReportPage::Workouts, advancedIds);
}

// ---- Quick Summary --------------------------------------------------------------------------

void ReportsController::populateClassSummaryReport()
{
    // Starts empty and is filled only when the dates are in order and the query succeeds; in the
    // other cases setRows clears the table. The weekly, monthly and physical activity refills
    // follow the same pattern.
    QList<ReportRowSummary> rows;
    if (datesInOrder(ReportPage::QuickSummary)) {
        const auto result = DataModel::getClassSummariesForRosters(m_selectedRosters.rosters(),
                                                                   getStartDate().date(), getEndDate().date());
        if (!reportQueryFailure(ReportPage::QuickSummary, result))
            rows = rowsOf<ReportRowSummary>(result.records());
    }
    m_classSummaryModel->setRows(std::move(rows));
    updateClassSummaryReportUI();
}

void ReportsController::updateClassSummaryReportUI()
{
    updateCheckBoxes(ReportPage::QuickSummary, ReportPageColumns::identifiers(ReportPage::QuickSummary));
}

// ---- Weekly and Monthly Summary -------------------------------------------------------------

void ReportsController::populateWeeklySummary()
{
    // Like the Quick Summary refill, but the records pass through StudentTotals first. Whether
    // Total rows are asked for is read from the button at each refill, so a change of the button
    // shows only after this method has run again.
    QList<ReportRowWeeklySummary> rows;
    if (datesInOrder(ReportPage::WeeklySummary)) {
        const auto result = DataModel::getWeeklySummariesForRosters(m_selectedRosters.rosters(),
                                                                    getStartDate().date(), getEndDate().date());
        if (!reportQueryFailure(ReportPage::WeeklySummary, result))
            rows = rowsOf<ReportRowWeeklySummary>(
                StudentTotals::groupedByStudent(result.records(), m_weeklyTotalButton->isChecked()));
    }
    m_weeklyModel->setRows(std::move(rows));
    updateWeeklySummaryReportUI();
}

void ReportsController::updateWeeklySummaryReportUI()
{
    updateCheckBoxes(ReportPage::WeeklySummary, ReportPageColumns::identifiers(ReportPage::WeeklySummary));
}

// The monthly twin of populateWeeklySummary, with its own query, button and model. The two Total
// buttons are read separately, so one page can have totals while the other has none.
void ReportsController::populateMonthlySummary()
{
    QList<ReportRowSummary> rows;
    if (datesInOrder(ReportPage::MonthlySummary)) {
        const auto result = DataModel::getMonthlySummariesForRosters(m_selectedRosters.rosters(),
                                                                     getStartDate().date(), getEndDate().date());
        if (!reportQueryFailure(ReportPage::MonthlySummary, result))
            rows = rowsOf<ReportRowSummary>(
                StudentTotals::groupedByStudent(result.records(), m_monthlyTotalButton->isChecked()));
    }
    m_monthlyModel->setRows(std::move(rows));
    updateMonthlySummaryReportUI();
}

void ReportsController::updateMonthlySummaryReportUI()
{
    updateCheckBoxes(ReportPage::MonthlySummary, ReportPageColumns::identifiers(ReportPage::MonthlySummary));
}

void ReportsController::subtotalStudentActivityAction()
{
    // A Total row belongs under its student's rows, which only the query's order keeps.
    if (m_weeklyTotalButton->isChecked())
        page(ReportPage::WeeklySummary).clearSort();
    // Runs whether the button went on or off, as the rows themselves differ. Turning totals off
    // keeps the user's sort.
    populateWeeklySummary();
}

// Same steps as the weekly action: the sort is cleared only when totals are being turned on, and
// the refill follows in either case.
void ReportsController::subtotalMontlyStudentActivityAction()
{
    if (m_monthlyTotalButton->isChecked())
        page(ReportPage::MonthlySummary).clearSort();
    populateMonthlySummary();
}

// Sets the Total button from code, with 1 for on and 0 for off. A Qt::CheckState can't be passed
// straight through, as Qt::Checked is 2 and would be ignored.
void ReportsController::ChangeWeeklySummaryStudentTotalButton(qint32 state)
{
    // With no rows in view nothing happens: the button keeps its state and no query is run. The
    // count is the proxy's, so rows that a filter hides don't count.
    if (page(ReportPage::WeeklySummary).proxy()->rowCount() == 0 || (state != 0 && state != 1))
        return;
    if (state == 1) {
        turnONButton(m_weeklyTotalButton);
        page(ReportPage::WeeklySummary).clearSort();
    } else {
        turnOffButton(m_weeklyTotalButton);
    }
    // Comes last because the refill reads the checked state of the button handled above.
    populateWeeklySummary();
}

// Monthly counterpart of ChangeWeeklySummaryStudentTotalButton, with the same two accepted states,
// the same test for an empty page and the same order of steps.
void ReportsController::changeMonthlyStudentTotalButton(qint32 state)
{
    if (page(ReportPage::MonthlySummary).proxy()->rowCount() == 0 || (state != 0 && state != 1))
        return;
    if (state == 1) {
        turnONButton(m_monthlyTotalButton);
        page(ReportPage::MonthlySummary).clearSort();
    } else {
        turnOffButton(m_monthlyTotalButton);
    }
    populateMonthlySummary();
}

// ---- Class Roster ---------------------------------------------------------------------------

void ReportsController::populateClassRoster()
{
    // One row for each selected roster, in selection order. There is no query and no date range,
    // so neither datesInOrder nor reportQueryFailure takes part.
    QList<ReportRowClassRoster> rows;
    rows.reserve(m_selectedRosters.size());
    for (const RosterPtr& roster : m_selectedRosters.rosters())
        rows.append(ReportRowClassRoster(roster));
    // The other pages have their message cleared by datesInOrder; this one doesn't call it and so
    // clears its own.
    page(ReportPage::ClassRoster).showMessage(QString());
    m_classRosterModel->setRows(std::move(rows));
    updateClassRosterReportUI();
}

void ReportsController::updateClassRosterReportUI()
{
    updateCheckBoxes(ReportPage::ClassRoster, ReportPageColumns::identifiers(ReportPage::ClassRoster));
}

// ---- Physical Activity ----------------------------------------------------------------------

void ReportsController::populatePhysicalActivityReport()
{
    // Follows the summary refills, but the records are PhysActReport objects, which rowsOf does
    // not take, so the rows are built in a loop here.
    QList<ReportRowPhysicalActivity> rows;
    if (datesInOrder(ReportPage::PhysicalActivity)) {
        const auto result = DataModel::getPhysActReportForRosters(m_selectedRosters.rosters(),
                                                                  getStartDate().date(), getEndDate().date());
        if (!reportQueryFailure(ReportPage::PhysicalActivity, result)) {
            // The result is walked directly, not through records(), and only after the failure
            // test has passed.
            rows.reserve(result.size());
            for (const PhysActReport& record : result)
                rows.append(ReportRowPhysicalActivity(record));
        }
    }
    m_physicalModel->setRows(std::move(rows));
    updatePhysicalActivityReportUI();
}

void ReportsController::updatePhysicalActivityReportUI()
{
    updateCheckBoxes(ReportPage::PhysicalActivity, ReportPageColumns::identifiers(ReportPage::PhysicalActivity));
}
