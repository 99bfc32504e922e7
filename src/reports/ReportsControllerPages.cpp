// The report pages of the Reports tab: their columns, refills and check-box updates.
#include "ReportsController.h"

#include "DataModel.h"
#include "ButtonStyling.h"
#include "PhysActReport.h"
#include "ReportQuery.h"
#include "ReportRefillJob.h"
#include "ResultSet.h"
#include "Roster.h"
#include "SummaryReport.h"
#include "WorkoutReport.h"
#include "DisplayValueTransformers.h"
#include "ReportCells.h"
#include "StudentTotals.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSet>

#include <optional>
#include <type_traits>

namespace DVT = DisplayValueTransformers;

namespace {

// Rows the window sorts itself when a header is clicked; more go to a worker.
constexpr qsizetype kSortHereLimit = 20000;

// The getter is copied into both lambdas, so it must stay valid for as long as the column does and
// should hold no references to locals. The title is left unset here; titled() fills it in once the
// list is complete.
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

// Text and sort key are kept apart because the cell holds a string with separators. Compared as
// text, "1,000" would come before "9"; the qint64 key puts 9 before 1000.
template <typename Row, typename Get>
ReportTableColumn<Row> numberColumn(ReportPage page, const char* word, Get get)
{
    ReportTableColumn<Row> column;
    column.identifier = ReportPageColumns::identifier(page, QString::fromLatin1(word));
    // The qint64 cast drops any fraction, in the cell and in the key alike, so rows that read the
    // same also sort as equal.
    column.text = [get](const Row& row) { return QVariant(DVT::numberWithCommas(qint64(get(row)))); };
    column.sortKey = [get](const Row& row) { return QVariant(qint64(get(row))); };
    column.numeric = true;
    return column;
}

// The getter gives seconds. The cell shows them as a time, while the key keeps the plain number as
// a double, so the order does not depend on how the time is written.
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
    // The number identifies a device and is not an amount, so it is written without commas. It
    // still sorts by value, which puts 99 before 100.
    ReportTableColumn<Row> column;
    column.identifier = ReportPageColumns::identifier(page, QString::fromLatin1(word));
    column.text = [get](const Row& row) { return QVariant(DVT::idNoCommas(qint64(get(row)))); };
    column.sortKey = [get](const Row& row) { return QVariant(qint64(get(row))); };
    column.numeric = true;
    return column;
}

// Titles are matched to columns by position and not by identifier, so a page's column list must
// keep the same order as ReportPageColumns::titles. A column inserted in the middle without its
// title would shift the headings after it. Where the titles run out, value(i) gives an empty
// heading instead of failing.
template <typename Row>
QList<ReportTableColumn<Row>> titled(ReportPage page, QList<ReportTableColumn<Row>> columns)
{
    const QStringList titles = ReportPageColumns::titles(page);
    for (int i = 0; i < columns.size(); ++i)
        columns[i].title = titles.value(i);
    return columns;
}

// The order of this list matters twice: titled() pairs it with the headings by position, and a
// sort column is stored as an index into it.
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
    date.text = [](const R& r) { return QVariant(DVT::shortDate(r.readTime().toLocalTime().date())); };
    // The key is the full read time and not the date shown, so two readings of the same day still
    // sort by when they were taken.
    date.sortKey = [](const R& r) { return QVariant(r.readTime()); };
    c << date;
    ReportTableColumn<R> time;
    time.identifier = ReportPageColumns::identifier(P, QStringLiteral("Time"));
    time.text = [](const R& r) { return QVariant(r.time()); };
    time.sortKey = [](const R& r) { return QVariant(r.readTime().time()); };
    c << time;
    c << numberColumn<R>(P, "Steps", [](const R& r) { return r.steps(); })
      << numberColumn<R>(P, "StepsPerMin", [](const R& r) { return r.stepsPerMinute(); })
      << timeColumn<R>(P, "ActivityTime", [](const R& r) { return r.activityTime(); })
      << timeColumn<R>(P, "MVPA", [](const R& r) { return r.mvpa(); });
    ReportTableColumn<R> percent;
    percent.identifier = ReportPageColumns::identifier(P, QStringLiteral("PercentMVPA"));
    percent.text = [](const R& r) { return QVariant(r.percentMVPAString()); };
    // The key is the number behind the formatted string, so the order does not follow the text of
    // the cell.
    percent.sortKey = [](const R& r) { return QVariant(r.percentMVPA()); };
    percent.numeric = true;
    c << percent;
    ReportTableColumn<R> spm;
    spm.identifier = ReportPageColumns::identifier(P, QStringLiteral("SPM"));
    spm.text = [](const R& r) { return QVariant(r.spmString()); };
    spm.sortKey = [](const R& r) { return QVariant(r.spm()); };
    spm.numeric = true;
    c << spm;
    // Adds nine columns, for bands 80, 90 and so on up to 160, with the band number itself as the
    // identifier word. The band is captured by value because the getter runs long after the loop
    // has ended.
    for (int band = 80; band <= 160; band += 10) {
        // The byte array has to live through the timeColumn call only: the word is turned into a
        // QString there and the pointer is not kept.
        const QByteArray word = QByteArray::number(band);
        c << timeColumn<R>(P, word.constData(), [band](const R& r) { return r.mvpaBand(band); });
    }
    return titled(P, c);
}

// The summary pages share their columns; the weekly and monthly ones add the student and period.
template <typename R>
QList<ReportTableColumn<R>> summaryColumns(ReportPage P)
{
    // P is an ordinary argument and not a template parameter, because the quick and monthly pages
    // use the same row type and differ only in their columns.
    const bool perStudent = P != ReportPage::QuickSummary;
    QList<ReportTableColumn<R>> c{
        textColumn<R>(P, "Instructor", [](const R& r) { return r.instructor(); }),
        textColumn<R>(P, "Grade", [](const R& r) { return r.grade(); }),
        textColumn<R>(P, "Class", [](const R& r) { return r.peClass(); }),
    };
    if (perStudent) {
        // The pedometer column goes by a different identifier word on the two pages, "PedoNumber"
        // on the weekly and "PedNum" on the monthly one. Code that looks the column up must use
        // the word of its own page.
        c << textColumn<R>(P, "FirstName", [](const R& r) { return r.firstName(); })
          << textColumn<R>(P, "LastName", [](const R& r) { return r.lastName(); })
          << pedometerColumn<R>(P, P == ReportPage::WeeklySummary ? "PedoNumber" : "PedNum",
                                [](const R& r) { return r.pedNum(); });
        ReportTableColumn<R> range;
        range.identifier = ReportPageColumns::identifier(P, QStringLiteral("TimeRange"));
        const bool weekly = P == ReportPage::WeeklySummary;
        // The page is settled once, when the column is built, and the flag is captured by value. A
        // period that cannot be converted yields no value and shows as an empty cell.
        range.text = [weekly](const R& r) {
            const auto text = weekly ? DVT::toSlashDate(r.timeRange()) : DVT::toMonthStart(r.timeRange());
            return QVariant(text.value_or(QString()));
        };
        // Sorts by the period string as the row holds it, not by the converted text in the cell.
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
    // Sorts by the stored gender value, so the order of the groups follows that value and not the
    // alphabet of the words shown.
    gender.sortKey = [](const R& r) { return QVariant(r.gender()); };
    c << gender;
    ReportTableColumn<R> pedometer;
    pedometer.identifier = ReportPageColumns::identifier(P, QStringLiteral("PedometerNumber"));
    // An entry without a pedometer (0) shows an empty cell, as the printed roster does.
    pedometer.text = [](const R& r) {
        return QVariant(ReportCells::format(QVariant(r.pedometerNumber()), CellFormat::Digits));
    };
    // The key keeps the 0 of an entry without a pedometer, so in ascending order the empty cells
    // come before the positive numbers.
    pedometer.sortKey = [](const R& r) { return QVariant(r.pedometerNumber()); };
    pedometer.numeric = true;
    c << pedometer << textColumn<R>(P, "StudentNumber", [](const R& r) { return r.studentNumber(); });
    return titled(P, c);
}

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

// A summary page's rows from its records, each student's Total row after the student's rows
// when asked; a failed query stays a failure. The records go as the rows come, and the rows share
// their names: a district's year is hundreds of thousands of rows over a few thousand names.
template <typename Row>
ReportQueryResult<Row> rowsOf(ReportQueryResult<SummaryReport> result, std::optional<bool> totals = std::nullopt)
{
    if (result.failed())
        return ReportQueryResult<Row>::failure(result.errorMessage());
    // The optional has three states. Without a value the records stay in the order of the query,
    // as on the Quick Summary page. With false or true they go through groupedByStudent, which is
    // told whether Total rows are wanted.
    QList<SummaryReport> records = totals ? StudentTotals::groupedByStudent(result.records(), *totals) : result.records();
    // Lets go of the result's hold on the list. QList shares its data, so while a second holder
    // exists the non-const loop below would first copy the whole list.
    result = ReportQueryResult<SummaryReport>();
    QSet<QString> names;
    // Returns the first QString seen with the same text. QString shares its buffer between copies,
    // so a class name found in 500 rows is stored once and not 500 times. The set itself is
    // dropped on return; the rows keep the buffers alive.
    const auto shared = [&names](const QString& text) {
        const auto found = names.constFind(text);
        if (found != names.cend())
            return *found;
        names.insert(text);
        return text;
    };
    QList<Row> rows;
    rows.reserve(records.size());
    for (SummaryReport& record : records) {
        record.setInstructorName(shared(record.instructorName()));
        record.setGradeName(shared(record.gradeName()));
        record.setClassName(shared(record.className()));
        record.setFirstName(shared(record.firstName()));
        record.setLastName(shared(record.lastName()));
        record.setWeekOf(shared(record.weekOf()));
        // The row is built after the setters have run, so that it picks up the shared strings and
        // not the record's own copies.
        rows.append(Row(record));
        // Empties the record as soon as its row exists. Otherwise the strings of all records and
        // all rows would be in memory together at the end of the loop.
        record = SummaryReport();
    }
    return ReportQueryResult<Row>(std::move(rows));
}

// Called before a reading starts, so the worker gets plain ids and does not touch the selection,
// which can change in the window meanwhile. The ids keep the order of the selection.
QList<QUuid> rosterIds(const RosterSelection& selection)
{
    QList<QUuid> ids;
    ids.reserve(selection.size());
    for (const RosterPtr& roster : selection.rosters())
        ids.append(roster->rosterId());
    return ids;
}

} // namespace

// Has to run before connectSorters() and before any populate method, as those dereference the
// model pointers without a check.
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
    // A Total row is recognised by the text in its period field. The Quick Summary model gets no
    // such test because its rows are made without totals.
    m_weeklyModel->setTotalRowTest([](const ReportRowWeeklySummary& row) { return row.timeRange() == QLatin1String("Total"); });
    m_monthlyModel->setTotalRowTest([](const ReportRowSummary& row) { return row.timeRange() == QLatin1String("Total"); });
}

// Compares calendar days only, so a range that starts and ends on the same day passes whatever its
// times are. A start of 5 March with an end of 4 March is refused. On refusal the message and the
// page state are set here, and the caller still has to empty the table.
bool ReportsController::datesInOrder(ReportPage p)
{
    if (getStartDate().date() > getEndDate().date()) {
        page(p).showMessage(Strings::localized(QStringLiteral("REPORT_DATES_REVERSED")));
        state(p).shows = PageShows::DatesReversed;
        return false;
    }
    return true;
}

// Keeps the bare error in the page state beside the message built from it. The table is not
// touched; showRefill empties it.
void ReportsController::showFailure(ReportPage p, const QString& error)
{
    state(p).shows = PageShows::Failure;
    state(p).failure = error;
    // The two-argument form of arg() fills both places in one pass, so a percent sign followed by
    // a digit inside the error text is not taken for a place marker at this step.
    page(p).showMessage(QStringLiteral("%1\n%2").arg(
        Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_TITLE")),
        Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_MESSAGE")).arg(error)));
}

// What a worker hands over: the rows, their order under the page's sort, and whether it read
// them at all.
template <typename Row>
struct ReportsController::Refill {
    // The value of the page's counter when this request was made. A result whose number no longer
    // matches belongs to a request that has been replaced.
    quint64 generation = 0;
    ReportQueryResult<Row> result;
    // Stays empty when the page had no sort column or the reading failed.
    QList<int> order;
    // -1 stands for no sort. Column and direction are those at the time of the request; showRefill
    // compares them with the header again, as it may have been clicked since.
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    // Tells a stopped reading from a failed one: a failure empties the table and shows a message,
    // while a stopped reading changes neither.
    bool cancelled = false;
};

// The direct way to fill a page, without a worker. It leaves the message and the PageShows state
// alone, so callers set those first; that is how the notice about reversed dates survives the
// emptying of the table.
template <typename Row>
void ReportsController::showRows(ReportPage p, ReportTableModel<Row>& model, QList<Row> rows,
                                 void (ReportsController::*updateUI)())
{
    cancelRefills();
    // Makes a result that is already on its way out of date, so it cannot overwrite the rows set
    // here.
    ++state(p).generation;
    // Counted before the old rows are replaced; releaseFreedMemory() is told how many went.
    const qsizetype released = model.rowCount();
    model.setRows(std::move(rows));
    page(p).sizeColumnsToRows();
    (this->*updateUI)();
    releaseFreedMemory(released);
}

// The work is split in three. On the worker, read queries the database and finish turns what was
// read into rows, which are then sorted; back in the window, showRefill puts them in the model.
// Both callables must therefore carry copies of what they need and leave widgets alone. The model
// is captured by reference and must outlive the job.
template <typename Row, typename Read, typename Finish>
void ReportsController::refillInBackground(ReportPage p, ReportTableModel<Row>& model, Read read, Finish finish,
                                           void (ReportsController::*updateUI)())
{
    cancelRefills();
    // With reversed dates no job is started. The old rows are cleared, since they belong to
    // another range, and the message set by datesInOrder() stays up.
    if (!datesInOrder(p)) {
        showRows(p, model, QList<Row>(), updateUI);
        return;
    }
    // No file open: no rows, and nothing to say about it.
    const DatabaseQueuePtr queue = DataModel::currentDBQueue();
    if (!queue || !queue->isOpen()) {
        page(p).showMessage(QString());
        state(p).shows = PageShows::Rows;
        showRows(p, model, QList<Row>(), updateUI);
        return;
    }
    // Shared by the worker, which fills it, and the closing callback, which reads it after the
    // work is done.
    auto refill = std::make_shared<Refill<Row>>();
    const ReportSortProxy* proxy = page(p).proxy();
    // The sort is noted here, in the window, because the worker must not ask the proxy. Anything
    // that clears the sort for a refill has to do so before this point.
    refill->sortColumn = proxy->sortColumn();
    refill->sortOrder = proxy->sortOrder();
    std::optional<ReportTableColumn<Row>> sortBy;
    // Takes a copy of the column, so the worker can sort without reaching into the model. An index
    // of -1 or one past the last column leaves sortBy empty, and the rows keep the order that
    // finish gave them.
    if (refill->sortColumn >= 0 && refill->sortColumn < model.columns().size())
        sortBy = model.columns().at(refill->sortColumn);

    // What the statement read, before it is made into rows.
    using Records = std::invoke_result_t<const Read&, const DatabaseQueuePtr&, const std::function<void(qint64)>&>;
    const auto work = [this, p, refill, read, finish, sortBy](ReportRefillJob& job) {
        const quint64 generation = refill->generation;
        // Rows so far go over now and then; the window shows the count.
        const auto progressed = [this, p, generation](qint64 rows) {
            // Reports at 20000, 40000 and so on, and says nothing at 39999, so the window is not
            // flooded with one event for each row.
            if (rows % 20000 != 0)
                return;
            // The page state belongs to the window, so the check and the update are queued to run
            // there. A count may arrive late; it is dropped if a newer request has taken the page
            // or if the reading has already ended.
            QMetaObject::invokeMethod(
                this,
                [this, p, generation, rows] {
                    if (state(p).generation == generation && state(p).refilling)
                        page(p).setBusy(true, rows);
                },
                Qt::QueuedConnection);
        };
        // An optional, so that the records can be freed by hand once the rows exist.
        std::optional<Records> records;
        // The result is false when the reading did not take place as wanted. It then was either
        // cancelled or could not open the database, and only the second becomes a failure with a
        // message.
        const bool read_ = job.read([&](const DatabaseQueuePtr& worker) { records = read(worker, progressed); });
        if (!read_) {
            refill->cancelled = job.isCancelled();
            if (!refill->cancelled)
                refill->result = ReportQueryResult<Row>::failure(job.openError());
            return;
        }
        // The statement is done: a write from the window goes ahead while the rows are made.
        refill->result = finish(std::move(*records));
        // Needed even after the move: a finish that takes its argument by const reference, as the
        // Physical Activity page's does, leaves the records whole. They are freed here, before the
        // sort needs memory of its own.
        records.reset();
        // Sorting here means the window only has to take over a finished order. The rows
        // themselves are not moved; the order is a separate list of indexes.
        if (sortBy && !refill->result.failed()) {
            refill->order = ReportTableModel<Row>::sortedOrder(refill->result.records(), *sortBy, refill->sortOrder,
                                                               [&job] { return job.isCancelled(); });
            // A sort that was stopped midway gives no usable order, so the whole refill counts as
            // cancelled and the table keeps its earlier rows.
            refill->cancelled = job.isCancelled();
        }
    };
    // Must come before startJob(), because the work reads the generation as soon as it runs. The
    // lambda holds the shared pointer and not a copy of the struct, so it sees the number set
    // here.
    refill->generation = ++state(p).generation;
    setRefilling(p, true);
    startJob(queue->path(), work, [this, p, &model, refill, updateUI] { showRefill(p, model, *refill, updateUI); });
}

// Runs in the window when the job is over.
template <typename Row>
void ReportsController::showRefill(ReportPage p, ReportTableModel<Row>& model, Refill<Row>& refill,
                                   void (ReportsController::*updateUI)())
{
    // A newer request took the page over; a cancelled reading leaves the rows as they were.
    if (refill.generation != state(p).generation)
        return;
    // Comes after the generation check on purpose: an outdated result would otherwise end the busy
    // state of the request that replaced it.
    setRefilling(p, false);
    if (refill.cancelled)
        return;
    const qsizetype released = model.rowCount();
    ReportSortProxy* proxy = page(p).proxy();
    if (refill.result.failed()) {
        showFailure(p, refill.result.errorMessage());
        // Old rows do not stay under an error message, where they could be taken for the answer to
        // the new request.
        model.setRows(QList<Row>());
    } else {
        page(p).showMessage(QString());
        state(p).shows = PageShows::Rows;
        // The worker's order is good only if the header still shows the same column and direction.
        // If the request was made for column 3 ascending and the header now says descending, the
        // order is thrown away and the rows are sorted again.
        const bool sortedAsShown = refill.sortColumn == proxy->sortColumn() && refill.sortOrder == proxy->sortOrder();
        // Rows sorted otherwise than the header now shows come unsorted, and are sorted below.
        proxy->setNextOrder(sortedAsShown ? std::move(refill.order) : QList<int>());
        QList<Row> rows = refill.result.records();
        // Drops the result's hold on the list, so that the model ends up as its owner and no
        // second reference keeps the rows in memory.
        refill.result = ReportQueryResult<Row>();
        model.setRows(std::move(rows));
        // The header was clicked while the rows were read.
        if (!sortedAsShown && proxy->sortColumn() >= 0)
            proxy->sort(proxy->sortColumn(), proxy->sortOrder());
    }
    page(p).sizeColumnsToRows();
    (this->*updateUI)();
    releaseFreedMemory(released);
}

// Returns true when the sort has been dealt with here, now or later, and false when the window
// should sort the rows itself.
template <typename Row>
bool ReportsController::sortInBackground(ReportPage p, ReportTableModel<Row>& model, int column, Qt::SortOrder order)
{
    // A reading or sort under way sorts the rows as the header shows when it ends.
    if (isRefilling(p))
        return true;
    // The limit is inclusive: 20000 rows are still sorted in the window, 20001 go to a worker. A
    // column outside the model is also handed back, which covers -1 for no sort.
    if (model.rowCount() <= kSortHereLimit || column < 0 || column >= model.columns().size())
        return false;
    cancelRefills();
    auto sorted = std::make_shared<QList<int>>();
    // This copy shares the model's data, so it costs little. Because the callback holds it too,
    // the buffer cannot be freed and reused meanwhile, and comparing addresses at the end reliably
    // tells whether the model still has the same rows.
    const QList<Row> rows = model.rows();
    const ReportTableColumn<Row> by = model.columns().at(column);
    // A sort uses the same counter as a reading, so whichever request comes later on the page
    // makes the earlier one void.
    const quint64 generation = ++state(p).generation;
    setRefilling(p, true);
    // The path is empty because this job reads no database; it works on the rows it was given.
    startJob(
        QString(),
        [sorted, rows, by, order](ReportRefillJob& job) {
            *sorted = ReportTableModel<Row>::sortedOrder(rows, by, order, [&job] { return job.isCancelled(); });
        },
        [this, p, generation, sorted, &model, rows, column, order] {
            if (state(p).generation != generation)
                return;
            // Must happen before the sort() below. While the page still counts as refilling,
            // sortInBackground() would answer that a job is under way, and the new order would not
            // be worked out by anyone.
            setRefilling(p, false);
            ReportSortProxy* proxy = page(p).proxy();
            // The header was clicked while this sort ran: this order is no longer the one shown.
            if (proxy->sortColumn() != column || proxy->sortOrder() != order) {
                proxy->sort(proxy->sortColumn(), proxy->sortOrder());
                return;
            }
            // The rows sorted must still be the rows shown.
            if (model.rows().constData() == rows.constData() && model.rowCount() == rows.size())
                proxy->setOrder(std::move(*sorted));
        });
    return true;
}

// Ties each page's proxy to sortInBackground() with that page's model. The models are captured by
// reference, so createModels() must have run, and replacing a model later would require connecting
// again.
void ReportsController::connectSorters()
{
    const auto sorter = [this](ReportPage p, auto& model) {
        page(p).proxy()->setSorter(
            [this, p, &model](int column, Qt::SortOrder order) { return sortInBackground(p, model, column, order); });
    };
    sorter(ReportPage::Workouts, *m_workoutsModel);
    sorter(ReportPage::QuickSummary, *m_classSummaryModel);
    sorter(ReportPage::WeeklySummary, *m_weeklyModel);
    sorter(ReportPage::MonthlySummary, *m_monthlyModel);
    sorter(ReportPage::ClassRoster, *m_classRosterModel);
    sorter(ReportPage::PhysicalActivity, *m_physicalModel);
}

// ---- Workouts -------------------------------------------------------------------------------

void ReportsController::populateWorkoutsReport()
{
    // Selection and dates are read here, in the window, and copied into the lambda, so changes
    // made during the reading do not affect it. The other populate methods that query do the same.
    QList<QUuid> ids = rosterIds(m_selectedRosters);
    const QDate first = getStartDate().date(), last = getEndDate().date();
    // Here read already yields finished rows, so finish merely passes them on.
    refillInBackground(
        ReportPage::Workouts, *m_workoutsModel,
        [ids, first, last](const DatabaseQueuePtr& queue, const std::function<void(qint64)>& progressed) {
            // The rows are made straight from the statement: a district's year is too many
            // workouts to hold each as a record and a row.
            const ReportStatement statement =
                WorkoutReport::statement(ids, first, last, ReportQuery::workoutAccess(queue, ids.size()));
            // Built from the first row that arrives and then reused for the rest, so its setup is
            // done once. With no rows it is not built at all, and the result is an empty list and
            // not a failure.
            std::optional<ReportRowWorkout::Reader> reader;
            QList<ReportRowWorkout> rows;
            const std::optional<QString> error =
                ReportQuery::execute(queue, statement.sql, statement.arguments, [&](const ResultSet& row) {
                    if (!reader)
                        reader.emplace(row);
                    rows.append(reader->row(row));
                    // Called after the append, so the count starts at 1 and includes the current
                    // row.
                    progressed(rows.size());
                });
            // An error partway through discards the rows read so far, so a part of the report is
            // not shown as if it were complete.
            if (error)
                return ReportQueryResult<ReportRowWorkout>::failure(*error);
            return ReportQueryResult<ReportRowWorkout>(std::move(rows));
        },
        [](ReportQueryResult<ReportRowWorkout> rows) { return rows; }, &ReportsController::updateWorkoutsReportUI);
}

void ReportsController::updateWorkoutsReportUI()
{
    const QStringList ids = ReportPageColumns::identifiers(ReportPage::Workouts);
    const QStringList advancedIds = ReportPageColumns::advancedWorkoutIdentifiers();
    // Relies on the advanced identifiers being the last ones in the page's list. If 9 of 24 were
    // advanced, the first 15 would be handled here. An advanced column placed earlier would end up
    // in the wrong group.
    updateCheckBoxes(ReportPage::Workouts, ids.mid(0, ids.size() - advancedIds.size()));
    const bool advanced = UserDefaults::shared().boolValue(QStringLiteral("enableAdvancedReportingOptions"));
    ReportPageView& workouts = page(ReportPage::Workouts);
    for (const QString& id : advancedIds) {
        if (QCheckBox* box = workouts.checkBox(id))
            box->setHidden(!advanced);
        // With the option off, the columns are hidden along with their boxes; otherwise a column
        // could stay visible with no box left to hide it. With the option on, this loop shows the
        // boxes but does not unhide any column.
        if (!advanced)
            workouts.setColumnHidden(id, true);
    }
    // Comes after the loop, so that the columns have already been hidden where the option calls
    // for it.
    updateCheckBoxes(ReportPage::Workouts, advancedIds);
}

// ---- Quick Summary --------------------------------------------------------------------------

void ReportsController::populateClassSummaryReport()
{
    const QList<QUuid> ids = rosterIds(m_selectedRosters);
    const QDate first = getStartDate().date(), last = getEndDate().date();
    refillInBackground(
        ReportPage::QuickSummary, *m_classSummaryModel,
        [ids, first, last](const DatabaseQueuePtr& queue, const std::function<void(qint64)>&) {
            return SummaryReport::getClassSummaryReportForRosters(ids, first, last, queue);
        },
        [](ReportQueryResult<SummaryReport> records) { return rowsOf<ReportRowSummary>(std::move(records)); },
        &ReportsController::updateClassSummaryReportUI);
}

void ReportsController::updateClassSummaryReportUI()
{
    updateCheckBoxes(ReportPage::QuickSummary, ReportPageColumns::identifiers(ReportPage::QuickSummary));
}

// ---- Weekly and Monthly Summary -------------------------------------------------------------

void ReportsController::populateWeeklySummary()
{
    const QList<QUuid> ids = rosterIds(m_selectedRosters);
    const QDate first = getStartDate().date(), last = getEndDate().date();
    // The button is read now and the answer travels with the request, so a click during the
    // reading does not alter rows that are being made.
    const bool totals = m_weeklyTotalButton->isChecked();
    // Weeks start on the day the date ranges' weeks do: the user's locale, taken here.
    const QLocale locale;
    refillInBackground(
        ReportPage::WeeklySummary, *m_weeklyModel,
        [ids, first, last, locale](const DatabaseQueuePtr& queue, const std::function<void(qint64)>&) {
            return SummaryReport::getWeeklySummaryReportForRosters(ids, first, last, queue, locale);
        },
        [totals](ReportQueryResult<SummaryReport> records) {
            return rowsOf<ReportRowWeeklySummary>(std::move(records), totals);
        },
        &ReportsController::updateWeeklySummaryReportUI);
}

void ReportsController::updateWeeklySummaryReportUI()
{
    updateCheckBoxes(ReportPage::WeeklySummary, ReportPageColumns::identifiers(ReportPage::WeeklySummary));
}

void ReportsController::populateMonthlySummary()
{
    const QList<QUuid> ids = rosterIds(m_selectedRosters);
    const QDate first = getStartDate().date(), last = getEndDate().date();
    // The flag reaches rowsOf() through finish, so totals are added on the worker after the query
    // has ended, as on the weekly page.
    const bool totals = m_monthlyTotalButton->isChecked();
    refillInBackground(
        ReportPage::MonthlySummary, *m_monthlyModel,
        [ids, first, last](const DatabaseQueuePtr& queue, const std::function<void(qint64)>&) {
            return SummaryReport::getMonthlySummaryReportForRosters(ids, first, last, queue);
        },
        [totals](ReportQueryResult<SummaryReport> records) {
            return rowsOf<ReportRowSummary>(std::move(records), totals);
        },
        &ReportsController::updateMonthlySummaryReportUI);
}

void ReportsController::updateMonthlySummaryReportUI()
{
    updateCheckBoxes(ReportPage::MonthlySummary, ReportPageColumns::identifiers(ReportPage::MonthlySummary));
}

// The sort is cleared before the refill is requested, because refillInBackground() notes the sort
// column at that moment. Switching totals off leaves the sort as it is.
void ReportsController::subtotalStudentActivityAction()
{
    // A Total row belongs under its student's rows, which only the query's order keeps.
    if (m_weeklyTotalButton->isChecked())
        page(ReportPage::WeeklySummary).clearSort();
    populateWeeklySummary();
}

void ReportsController::subtotalMontlyStudentActivityAction()
{
    if (m_monthlyTotalButton->isChecked())
        page(ReportPage::MonthlySummary).clearSort();
    populateMonthlySummary();
}

// Only 0 and 1 are accepted, so a Qt::Checked value, which is 2, is ignored. The call also does
// nothing while the page has no rows. Inside this method the parameter hides the state() method of
// the same name.
void ReportsController::ChangeWeeklySummaryStudentTotalButton(qint32 state)
{
    if (page(ReportPage::WeeklySummary).proxy()->rowCount() == 0 || (state != 0 && state != 1))
        return;
    if (state == 1) {
        turnONButton(m_weeklyTotalButton);
        page(ReportPage::WeeklySummary).clearSort();
    } else {
        turnOffButton(m_weeklyTotalButton);
    }
    // Comes last because populateWeeklySummary() reads the button and the sort, both of which are
    // changed above.
    populateWeeklySummary();
}

void ReportsController::changeMonthlyStudentTotalButton(qint32 state)
{
    // The same conditions as on the weekly page, but tested against the rows of the monthly one.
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
    // No query: the rows come from the selected entries themselves, at once.
    QList<ReportRowClassRoster> rows;
    // An empty selection simply gives an empty table. The date range plays no part on this page,
    // so reversed dates do not stop it.
    rows.reserve(m_selectedRosters.size());
    for (const RosterPtr& roster : m_selectedRosters.rosters())
        rows.append(ReportRowClassRoster(roster));
    // Clears a message left from before and marks the page as showing rows; showRows() does
    // neither.
    page(ReportPage::ClassRoster).showMessage(QString());
    state(ReportPage::ClassRoster).shows = PageShows::Rows;
    showRows(ReportPage::ClassRoster, *m_classRosterModel, std::move(rows), &ReportsController::updateClassRosterReportUI);
}

void ReportsController::updateClassRosterReportUI()
{
    updateCheckBoxes(ReportPage::ClassRoster, ReportPageColumns::identifiers(ReportPage::ClassRoster));
}

// ---- Physical Activity ----------------------------------------------------------------------

void ReportsController::populatePhysicalActivityReport()
{
    const QList<QUuid> ids = rosterIds(m_selectedRosters);
    const QDate first = getStartDate().date(), last = getEndDate().date();
    refillInBackground(
        ReportPage::PhysicalActivity, *m_physicalModel,
        [ids, first, last](const DatabaseQueuePtr& queue, const std::function<void(qint64)>&) {
            return PhysActReport::getPhysActReportForRosters(ids, first, last, queue);
        },
        [](const ReportQueryResult<PhysActReport>& records) {
            // The failure is passed on under the new row type, so that showRefill() reports it
            // instead of showing an empty table.
            if (records.failed())
                return ReportQueryResult<ReportRowPhysicalActivity>::failure(records.errorMessage());
            QList<ReportRowPhysicalActivity> rows;
            rows.reserve(records.size());
            for (const PhysActReport& record : records)
                rows.append(ReportRowPhysicalActivity(record));
            return ReportQueryResult<ReportRowPhysicalActivity>(std::move(rows));
        },
        &ReportsController::updatePhysicalActivityReportUI);
}

void ReportsController::updatePhysicalActivityReportUI()
{
    updateCheckBoxes(ReportPage::PhysicalActivity, ReportPageColumns::identifiers(ReportPage::PhysicalActivity));
}
