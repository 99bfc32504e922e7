#pragma once

#include "DeletableTable.h"
#include "ModelTypes.h"
#include "ReportQueryResult.h"
#include "Scheduler.h"
#include "ReportPageColumns.h"
#include "ReportBuilderConfig.h"
#include "ReportPageView.h"
#include "ReportRows.h"
#include "ReportRowClassRoster.h"
#include "ReportRowPhysicalActivity.h"
#include "ReportRowSummary.h"
#include "ReportRowWeeklySummary.h"
#include "ReportRowWorkout.h"
#include "ReportTableModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "DatePickerViewController.h"
class QAbstractButton;
class QFrame;
class QPushButton;
#include <QTabWidget>
class QTableView;
class QWidget;
class ReportRefillJob;
class ReportsHost;
#include "StartEndDatePicker.h"

// The roster entries a report covers, in the order the selection first reached them, each once.
class RosterSelection {
public:
    bool insert(const RosterPtr& roster);
    const QList<RosterPtr>& rosters() const { return m_rosters; }
    qsizetype size() const { return m_rosters.size(); }
    bool isEmpty() const { return m_rosters.isEmpty(); }

private:
    QList<RosterPtr> m_rosters;
    QSet<const Roster*> m_seen;
};

// The "Reports" tab: six report pages over the class-tree selection and the report dates. It
// turns the selection into roster entries, refills the page that is showing, hides and shows
// columns from the check boxes, prints the page that is showing and deletes a workout from the
// Workouts page.
class ReportsController : public QObject, public DeleteListener {
    Q_OBJECT
public:
    explicit ReportsController(ReportsHost* host = nullptr, QObject* parent = nullptr);
    ~ReportsController() override;

    QWidget* view() const;
    QTabWidget* reportsTabView() const { return m_tabView; }
    ReportPageView& page(ReportPage page) const;
    StartEndDatePicker* datePickers() const { return m_datePickers; }
    QPushButton* weeklySummaryStudentTotalButton() const { return m_weeklyTotalButton; }
    QPushButton* monthlySummaryStudentTotalButton() const { return m_monthlyTotalButton; }

    // Selects a page as the user's click on its tab would.
    void selectPage(ReportPage page);
    int getSelectedReportsPage() const;

    const QList<RosterPtr>& allCurrentlySelectedRosters() const { return m_selectedRosters.rosters(); }

    // A page's rows are read on a worker while the window goes on; meanwhile the page says so and
    // neither prints nor deletes. A newer request, or leaving the tab, cancels the reading.
    bool isRefilling(ReportPage page) const;
    bool isRefilling() const;
    // Stops every reading of the pages; their rows stay as they were.
    void cancelRefills();
    // Workers not yet ended, cancelled ones included (they end at their next check).
    qsizetype readersRunning() const { return qsizetype(m_jobs.size()); }

    // The report dates as last handed in, and the bounds that the queries get: the current
    // moment while no date has come.
    std::optional<QDateTime> startDate() const { return m_startDate; }
    std::optional<QDateTime> endDate() const { return m_endDate; }
    QDateTime getStartDate() const;
    QDateTime getEndDate() const;
    void startDateChanged(const QDateTime& date);
    void endDateChanged(const QDateTime& date);
    // Delivers the date broadcast to the date fields above the pages.
    void postNotification(const QString& name, const QVariantMap& userInfo);

    // The date popover beside the control that asked; tag 100 edits the start date, 200 the end.
    void openDatesView(QWidget* sender);
    QFrame* datePopoverView() const { return m_datePopover; }
    DatePickerViewController* datePickerViewController() const { return m_datePickerContent; }

    // Recomputes the covered roster entries and refills the page that is showing; viewReported
    // logs the page as a screen view.
    void updateReportsWithViewReported(bool viewReported);
    static RosterSelection getAllRostersFromSelection(const QList<ModelObjectPtr>& objects);
    static void recursivelyAddRostersFromSelectedObject(const ModelObjectPtr& object, RosterSelection& set);

    // The nine MVPA band check boxes and columns, hidden or shown together.
    void hideAdvancedWorkoutReportCheckboxes(bool hide);

    // Print entry points, and the menu's Print command for the page that is showing.
    void exportWorkoutsToPDF();
    void exportClassSummaryToPDF();
    void exportWeeklySummaryToPDF();
    void exportMonthlySummaryToPDF();
    void exportClassRosterToPDF();
    void exportPhysicalActivityReportToPDF();
    void printAction();
    // The physical-activity page prints its own report; without a printer nothing happens.
    void setPhysicalActivityPrinter(std::function<void()> printer) { m_physicalActivityPrinter = std::move(printer); }
    // The visible columns of a table page in on-screen order, through the page's print mapping;
    // a visible column the mapping lacks is logged and left out.
    QList<ReportPageColumns::PrintColumn> printColumns(ReportPage page) const;
    // What a print of a table page hands the report builder: the column set-up for the page's
    // file, and the rows in the order the table shows them, Total rows included.
    ReportBuilderConfig printConfig(ReportPage page) const;
    ReportRows printRows(ReportPage page) const;
    // The page's report file in the caches folder.
    static QString reportFilePath(ReportPage page);

    // The anonymity levels change nothing shown; two of them refill the page.
    void weeklyReportAnonymityLevelAction();
    void monthlyReportAnonymityLevelAction();
    void workoutReportAnonymityLevelAction();

    // Makes sure an empty file is at the path, creating the caches folder when needed.
    static void createTempReportFile(const QString& path);
    static qint64 daysBetweenDate(const QDateTime& a, const QDateTime& b);

    // A weekly or monthly Total row.
    bool isGroupRow(const QTableView* table, int row) const;
    // A header press on a summary table switches its Total rows off.
    void mouseDownInHeaderOfTableColumn(const QTableView* table, int column);

    void deletePressed() override;

signals:
    // The page that shows starts or stops reading its rows (Print waits while it reads).
    void refillingChanged(bool refilling);

public:

    // Per page: hide or show a column, refill, bring the check boxes in line, print.
    void workoutTableColumnForIdentifier(const QString& identifier, bool shouldHide);
    void classSummaryColumnForIdentifier(const QString& identifier, bool shouldHide);
    void weeklySummaryColumnForIdentifier(const QString& identifier, bool shouldHide);
    void monthlySummaryColumnForIdentifier(const QString& identifier, bool shouldHide);
    void classRosterColumnForIdentifier(const QString& identifier, bool shouldHide);
    void physicalActivityColumnForIdentifier(const QString& identifier, bool shouldHide);

    void populateWorkoutsReport();
    void populateClassSummaryReport();
    void populateWeeklySummary();
    void populateMonthlySummary();
    void populateClassRoster();
    void populatePhysicalActivityReport();

    void updateWorkoutsReportUI();
    void updateClassSummaryReportUI();
    void updateWeeklySummaryReportUI();
    void updateMonthlySummaryReportUI();
    void updateClassRosterReportUI();
    void updatePhysicalActivityReportUI();

    void createWorkoutsPDF();
    void printClassSummaryReport();
    void printWeeklySummaryReport();
    void printMonthlySummaryReport();
    void printClassRosterReport();

    void subtotalStudentActivityAction();
    void subtotalMontlyStudentActivityAction();
    void ChangeWeeklySummaryStudentTotalButton(qint32 state);
    void changeMonthlyStudentTotalButton(qint32 state);

    // The rows behind each page.
    ReportTableModel<ReportRowWorkout>& workoutsModel() const { return *m_workoutsModel; }
    ReportTableModel<ReportRowSummary>& classSummaryModel() const { return *m_classSummaryModel; }
    ReportTableModel<ReportRowWeeklySummary>& weeklySummaryModel() const { return *m_weeklyModel; }
    ReportTableModel<ReportRowSummary>& monthlySummaryModel() const { return *m_monthlyModel; }
    ReportTableModel<ReportRowClassRoster>& classRosterModel() const { return *m_classRosterModel; }
    ReportTableModel<ReportRowPhysicalActivity>& physicalActivityModel() const { return *m_physicalModel; }

    // The column check-box actions: each hides its column when the box is off, shows it
    // otherwise, and refills nothing.
    // Workouts page, in column order.
    void workoutReportTitleCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 0, box); }
    void workoutReportGradeNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 1, box); }
    void workoutReportClassNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 2, box); }
    void workoutReportStudentFirstNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 3, box); }
    void workoutReportStudentLastNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 4, box); }
    void workoutReportStudentNumberCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 5, box); }
    void workoutReportPedometerNumberCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 6, box); }
    void workoutReportDateCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 7, box); }
    void workoutReportTimeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 8, box); }
    void workoutReportStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 9, box); }
    void workoutReportStepsPerMinCheckboListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 10, box); }
    void workoutReportActivityTimeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 11, box); }
    void workoutReportMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 12, box); }
    void workoutReportPercentMVPACheckboxListner(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 13, box); }
    void workoutReportSPMCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 14, box); }
    void workoutReport80CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 15, box); }
    void workoutReport90CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 16, box); }
    void workoutReport100CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 17, box); }
    void workoutReport110CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 18, box); }
    void workoutReport120CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 19, box); }
    void workoutReport130CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 20, box); }
    void workoutReport140CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 21, box); }
    void workoutReport150CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 22, box); }
    void workoutReport160CheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::Workouts, 23, box); }
    // QuickSummary page, in column order.
    void classSummaryInstructorCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 0, box); }
    void classSummaryGradeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 1, box); }
    void classSummaryClassCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 2, box); }
    void classSummaryDaysCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 3, box); }
    void classSummaryStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 4, box); }
    void classSummaryAvgStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 5, box); }
    void classSummaryActivityTimeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 6, box); }
    void classSummaryAvgActivityCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 7, box); }
    void classSummaryMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 8, box); }
    void classSummaryAvgMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::QuickSummary, 9, box); }
    // WeeklySummary page, in column order.
    void weeklySummaryInstructorCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 0, box); }
    void weeklySummaryGradeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 1, box); }
    void weeklySummaryClassCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 2, box); }
    void weeklySummaryFirstNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 3, box); }
    void weeklySummaryLastNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 4, box); }
    void weeklySummaryPedNumCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 5, box); }
    void weeklySummaryTimeRangeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 6, box); }
    void weeklySummaryDaysCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 7, box); }
    void weeklySummaryStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 8, box); }
    void weeklySummaryAvgStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 9, box); }
    void weeklySummaryActivityTimeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 10, box); }
    void weeklySummaryAvgActivityCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 11, box); }
    void weeklySummaryMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 12, box); }
    void weeklySummaryAvgMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::WeeklySummary, 13, box); }
    // MonthlySummary page, in column order.
    void monthlySummaryInstructorCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 0, box); }
    void monthlySummaryGradeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 1, box); }
    void monthlySummaryClassCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 2, box); }
    void monthlySummaryFirstNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 3, box); }
    void monthlySummaryLastNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 4, box); }
    void monthlySummaryPedNumCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 5, box); }
    void monthlySummaryTimeRangeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 6, box); }
    void monthlySummaryDaysCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 7, box); }
    void monthlySummaryStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 8, box); }
    void monthlySummaryAvgStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 9, box); }
    void monthlySummaryActivityTimeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 10, box); }
    void monthlySummaryAvgActivityCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 11, box); }
    void monthlySummaryMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 12, box); }
    void monthlySummaryAvgMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::MonthlySummary, 13, box); }
    // ClassRoster page, in column order.
    void classRosterClassNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::ClassRoster, 0, box); }
    void classRosterFirstNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::ClassRoster, 1, box); }
    void classRosterLastNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::ClassRoster, 2, box); }
    void classRosterGenderCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::ClassRoster, 3, box); }
    void classRosterPedometerNumberCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::ClassRoster, 4, box); }
    void classRosterStudentNumberCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::ClassRoster, 5, box); }
    // PhysicalActivity page, in column order.
    void physicalActivityInstructorCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 0, box); }
    void physicalActivityGradeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 1, box); }
    void physicalActivityClassCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 2, box); }
    void physicalActivityFirstNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 3, box); }
    void physicalActivityLastNameCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 4, box); }
    void physicalActivityDaysCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 5, box); }
    void physicalActivityStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 6, box); }
    void physicalActivityAvgStepsCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 7, box); }
    void physicalActivityActivityTimeCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 8, box); }
    void physicalActivityAvgActivityCheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 9, box); }
    void physicalActivityMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 10, box); }
    void physicalActivityAvgMVPACheckboxListener(QAbstractButton* box) { columnCheckboxAction(ReportPage::PhysicalActivity, 11, box); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class FieldHost;
    // What a page shows besides its rows: they were read, the reading failed (SQLite's message),
    // or the dates are the wrong way round.
    enum class PageShows { Rows, Failure, DatesReversed };
    struct PageState {
        quint64 generation = 0;
        bool refilling = false;
        PageShows shows = PageShows::Rows;
        QString failure;
    };
    template <typename Row>
    struct Refill;
    using Action = void (ReportsController::*)(QAbstractButton*);
    static const QList<Action>& checkboxActions(ReportPage page);
    void columnCheckboxAction(ReportPage page, int column, QAbstractButton* box);
    void setColumnHidden(ReportPage page, const QString& identifier, bool hide);
    void updateCheckBoxes(ReportPage page, const QStringList& identifiers);
    void createModels();
    void buildView();
    void connectPage(ReportPage page);
    // The query bounds as whole days, or a message when the start day lies after the end day.
    bool datesInOrder(ReportPage page);
    void showFailure(ReportPage page, const QString& error);
    // Reads a page's rows on a worker and shows them when they come, unless a newer request came
    // first. `read(queue, progressed)` runs on the worker with its own connection and gives what
    // its statement read; `finish` makes the page's rows of that, also on the worker but with no
    // statement open, so a write from the window does not wait for it.
    template <typename Row, typename Read, typename Finish>
    void refillInBackground(ReportPage page, ReportTableModel<Row>& model, Read read, Finish finish,
                            void (ReportsController::*updateUI)());
    template <typename Row>
    void showRefill(ReportPage page, ReportTableModel<Row>& model, Refill<Row>& refill,
                    void (ReportsController::*updateUI)());
    // Shows rows made here, at once (no rows, or the class roster).
    template <typename Row>
    void showRows(ReportPage page, ReportTableModel<Row>& model, QList<Row> rows, void (ReportsController::*updateUI)());
    template <typename Row>
    bool sortInBackground(ReportPage page, ReportTableModel<Row>& model, int column, Qt::SortOrder order);
    ReportRefillJob& startJob(const QString& path, std::function<void(ReportRefillJob&)> work,
                              std::function<void()> shown);
    void connectSorters();
    static void releaseFreedMemory(qsizetype rowsReleased);
    void jobEnded(ReportRefillJob* job);
    void setRefilling(ReportPage page, bool refilling);
    void refillAfterWrite();
    void datesChanged();
    void cancelDateRefill();
    // Print refuses a page that shows a failure or reversed dates, with the page's own words.
    bool refusesToPrint(ReportPage page);
    void printTablePage(ReportPage page);
    void deleteWorkout(const QUuid& workoutId);
    ReportPage pageOfTable(const QTableView* table) const;
    PageState& state(ReportPage page) { return m_states[int(page) - 1]; }
    const PageState& state(ReportPage page) const { return m_states[int(page) - 1]; }

    ReportsHost* m_host;
    std::unique_ptr<FieldHost> m_fieldHost;
    RosterSelection m_selectedRosters;
    std::optional<QDateTime> m_startDate;
    std::optional<QDateTime> m_endDate;
    PageState m_states[6];
    std::vector<std::unique_ptr<ReportRefillJob>> m_jobs;
    // The refill that a date change asks for: at once for a chosen range, after a pause while
    // the user steps a date field.
    Scheduler* m_dateRefillScheduler = nullptr;
    TimerId m_dateRefill = 0;
    bool m_dateFromField = false;

    std::unique_ptr<ReportTableModel<ReportRowWorkout>> m_workoutsModel;
    std::unique_ptr<ReportTableModel<ReportRowSummary>> m_classSummaryModel;
    std::unique_ptr<ReportTableModel<ReportRowWeeklySummary>> m_weeklyModel;
    std::unique_ptr<ReportTableModel<ReportRowSummary>> m_monthlyModel;
    std::unique_ptr<ReportTableModel<ReportRowClassRoster>> m_classRosterModel;
    std::unique_ptr<ReportTableModel<ReportRowPhysicalActivity>> m_physicalModel;

    QPointer<QWidget> m_view;
    QPointer<QTabWidget> m_tabView;
    std::unique_ptr<ReportPageView> m_pages[6];
    QPointer<DeletableTable> m_workoutsTable;
    QPointer<StartEndDatePicker> m_datePickers;
    QPushButton* m_weeklyTotalButton = nullptr;
    QPushButton* m_monthlyTotalButton = nullptr;
    QPointer<QFrame> m_datePopover;
    QPointer<DatePickerViewController> m_datePickerContent;

    std::function<void()> m_physicalActivityPrinter;
};
