/*
 * Runs the reports tab: six table pages, the date fields and the printing of the page on show. A
 * change of page or dates, or a write that stopped a reading, leads to
 * updateReportsWithViewReported, which gathers the selected rosters and refills the page on show.
 * Readings run as jobs started by startJob, and their results come back to the window's thread as
 * queued calls. A page's state says whether it is refilling and what it shows; table printing and
 * deletion look there first. Jobs and delayed refills must be stopped before the controller goes.
 */
#include "ReportsController.h"

#include "AlertPresenter.h"
#include "ReportBuilder.h"
#include "CurrentlySelected.h"
#include "DataModel.h"
#include "DatePickerViewController.h"
#include "FileManagement.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "ReportRefillJob.h"
#include "ReportsHost.h"
#include "Roster.h"
#include "Scheduler.h"
#include "StartEndDatePicker.h"
#include "Strings.h"
#include "VarnixLogger.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString kDateChange = QStringLiteral("NOTIFICATION_DATECHANGE");

// The tabs are added in this order and the loops over the pages run through it; None is left out
// because it has no view.
constexpr ReportPage kPages[] = {ReportPage::Workouts,       ReportPage::QuickSummary, ReportPage::WeeklySummary,
                                 ReportPage::MonthlySummary, ReportPage::ClassRoster,  ReportPage::PhysicalActivity};

// Page numbers start at 1 and array places at 0, so Workouts goes to 0 and PhysicalActivity,
// number 6, to 5. None has no place; selectPage and isRefilling rule it out before they come here.
int slot(ReportPage page)
{
    return int(page) - 1;
}

// The tab's page tells the controller when it goes, before its pages are taken down: taking
// them down changes the current page, which is no page change to refill for.
class ReportsTabPage final : public QWidget {
public:
    explicit ReportsTabPage(std::function<void()> goingAway) : m_goingAway(std::move(goingAway)) {}
    ~ReportsTabPage() override
    {
        if (m_goingAway)
            m_goingAway();
    }

private:
    std::function<void()> m_goingAway;
};

// How long a stepped date field waits for the next step before the page refills.
constexpr Scheduler::Duration kDateStepPause{300};
// A refill or print that let go of at least this many rows hands the freed memory back.
constexpr qsizetype kTrimAfterRows = 50000;

} // namespace

// The date fields' own host: their edits go up as the application's date changes, marked as
// steps of a field, which refill after a pause instead of at every step.
class ReportsController::FieldHost final : public ReportsHost {
public:
    // The controller's host is used without a check, so buildView passes this object to the date
    // fields only when there is a host.
    explicit FieldHost(ReportsController& controller) : m_controller(controller) {}
    QWidget* window() const override { return m_controller.m_host->window(); }
    void startDateChanged(const QDateTime& date) override
    {
        // datesChanged reads the flag, so a change counts as a field's step only if the host calls
        // back before this call returns. The rollback restores the earlier value on leaving, by an
        // exception too.
        const QScopedValueRollback fromField(m_controller.m_dateFromField, true);
        m_controller.m_host->startDateChanged(date);
    }
    void endDateChanged(const QDateTime& date) override
    {
        const QScopedValueRollback fromField(m_controller.m_dateFromField, true);
        m_controller.m_host->endDateChanged(date);
    }
    void openDatesPickerPopover(QWidget* sender) override { m_controller.m_host->openDatesPickerPopover(sender); }

private:
    ReportsController& m_controller;
};

// Rows let go of are freed memory the allocator keeps; a district's worth goes back to the system.
void ReportsController::releaseFreedMemory(qsizetype rowsReleased)
{
#if defined(__GLIBC__)
    if (rowsReleased >= kTrimAfterRows)
        malloc_trim(0);
#else
    (void)rowsReleased;
#endif
}

// Tells whether the roster was new. Sameness goes by the object's address, not by its content; the
// list holds a shared pointer to the roster, so an address in m_seen cannot pass to another object
// while the selection lives. The list keeps the order in which the rosters were first met.
bool RosterSelection::insert(const RosterPtr& roster)
{
    if (!roster || m_seen.contains(roster.get()))
        return false;
    m_seen.insert(roster.get());
    m_rosters.append(roster);
    return true;
}

ReportsController::ReportsController(ReportsHost* host, QObject* parent)
    : QObject(parent), m_host(host), m_fieldHost(std::make_unique<FieldHost>(*this))
{
    ReportRefillJob::installWriteGate();
    // The models come first because buildView hands their pointers to the pages.
    createModels();
    buildView();
}

ReportsController::~ReportsController()
{
    // A delayed refill holds `this`, so it is taken from the scheduler before anything else goes.
    cancelDateRefill();
    // None may outlive the rows it fills. Every worker is told before any is waited for, so they
    // stop together at their next check instead of one after the other. Nothing is signalled:
    // the window is going.
    for (const auto& job : m_jobs)
        job->cancel();
    m_jobs.clear();
    // Deleting the view and its children may hide them and change the current tab; with the filter
    // and the signals gone, neither starts work in a half-destroyed controller.
    if (m_view)
        m_view->removeEventFilter(this);
    if (m_tabView)
        m_tabView->disconnect(this);
    if (m_workoutsTable)
        m_workoutsTable->setDeleteListener(nullptr);
    // The popover was made without a parent, so it has to be deleted here.
    delete m_datePopover.data();
    // The pages' widgets belong to the tab view; let go of them before the view goes.
    for (auto& page : m_pages)
        page.reset();
    delete m_view.data();
}

QWidget* ReportsController::view() const
{
    return m_view;
}

ReportPageView& ReportsController::page(ReportPage page) const
{
    // The page object must exist, which holds between buildView and the resets in the destructor.
    // That is why getSelectedReportsPage tests the pointer before it calls this.
    return *m_pages[slot(page)];
}

void ReportsController::buildView()
{
    m_view = new ReportsTabPage([this] {
        if (m_tabView)
            m_tabView->disconnect(this);
    });
    m_view->setObjectName(QStringLiteral("reportsTab"));
    auto* layout = new QVBoxLayout(m_view);
    m_datePickers = new StartEndDatePicker(m_host ? m_fieldHost.get() : nullptr, m_view);
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_datePickers);
    dates->addStretch(1);
    layout->addLayout(dates);
    m_tabView = new QTabWidget(m_view);
    layout->addWidget(m_tabView, 1);

    // The workouts page is given a table of its own kind, since deletion works on that page alone;
    // the controller, as its listener, hears the request to delete.
    m_workoutsTable = new DeletableTable;
    m_workoutsTable->setDeleteListener(this);
    const auto make = [](ReportPage page, QAbstractItemModel* model, QTableView* table = nullptr) {
        return std::make_unique<ReportPageView>(model, ReportPageColumns::identifiers(page),
                                                ReportPageColumns::titles(page), table);
    };
    m_pages[slot(ReportPage::Workouts)] = make(ReportPage::Workouts, m_workoutsModel.get(), m_workoutsTable);
    m_pages[slot(ReportPage::QuickSummary)] = make(ReportPage::QuickSummary, m_classSummaryModel.get());
    m_pages[slot(ReportPage::WeeklySummary)] = make(ReportPage::WeeklySummary, m_weeklyModel.get());
    m_pages[slot(ReportPage::MonthlySummary)] = make(ReportPage::MonthlySummary, m_monthlyModel.get());
    m_pages[slot(ReportPage::ClassRoster)] = make(ReportPage::ClassRoster, m_classRosterModel.get());
    m_pages[slot(ReportPage::PhysicalActivity)] = make(ReportPage::PhysicalActivity, m_physicalModel.get());

    // Both lists are read by slot, so their order has to follow the page numbers: Monthly Summary
    // is page 4 and stands at place 3.
    static const char* const labels[] = {"Workouts", "Quick Summary", "Weekly Summary", "Monthly Summary",
                                         "Class Roster", "Physical Activity"};
    static const char* const names[] = {"workoutsTab", "classSummaryTab", "weeklySummaryTab", "monthlySummaryTab",
                                        "classRosterTab", "physicalActivityTab"};
    for (ReportPage p : kPages) {
        QWidget* widget = page(p).widget();
        widget->setObjectName(QString::fromLatin1(names[slot(p)]));
        m_tabView->addTab(widget, QString::fromLatin1(labels[slot(p)]));
    }

    const auto totalButton = [](const char* name) {
        auto* button = new QPushButton(Strings::localized(QStringLiteral("REPORT_TOTAL_BUTTON")));
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setChecked(false);
        return button;
    };
    m_weeklyTotalButton = totalButton("weeklySummaryStudentTotalButton");
    m_monthlyTotalButton = totalButton("monthlySummaryStudentTotalButton");
    page(ReportPage::WeeklySummary).buttonRow()->addWidget(m_weeklyTotalButton);
    page(ReportPage::MonthlySummary).buttonRow()->addWidget(m_monthlyTotalButton);
    // clicked, not toggled: only the user's press refills; the refill's own switching does not.
    connect(m_weeklyTotalButton, &QPushButton::clicked, this, [this] { subtotalStudentActivityAction(); });
    connect(m_monthlyTotalButton, &QPushButton::clicked, this, [this] { subtotalMontlyStudentActivityAction(); });

    // At first every column shows but the advanced bands, which the workouts refill governs.
    for (const QString& id : ReportPageColumns::advancedWorkoutIdentifiers())
        page(ReportPage::Workouts).setColumnHidden(id, true);
    updateWorkoutsReportUI();
    for (ReportPage p : kPages)
        connectPage(p);
    connectSorters();
    // Connected after the tabs are in, because adding the first one already changes the current
    // page and would start a refill. The signal is sent after the refill call so that listeners
    // get the state of the new page; setRefilling alone would not tell them when that state did
    // not change.
    connect(m_tabView, &QTabWidget::currentChanged, this, [this] {
        updateReportsWithViewReported(true);
        emit refillingChanged(isRefilling(ReportPage(getSelectedReportsPage())));
    });
    // Leaving the tab stops the reading: nobody waits for those rows.
    m_view->installEventFilter(this);
}

bool ReportsController::eventFilter(QObject* watched, QEvent* event)
{
    // A spontaneous hide comes from the window system, for example on minimising, and leaves the
    // reading running. The event is passed on in either case.
    if (watched == m_view && event->type() == QEvent::Hide && !event->spontaneous()) {
        cancelDateRefill();
        cancelRefills();
    }
    return QObject::eventFilter(watched, event);
}

void ReportsController::connectPage(ReportPage p)
{
    ReportPageView& view = page(p);
    const QStringList ids = ReportPageColumns::identifiers(p);
    const QList<Action>& actions = checkboxActions(p);
    // Boxes and handlers are paired by position, and the shorter list ends the pairing. `clicked`
    // comes from the user's press, so a box set by code does not hide or show its column through
    // here.
    for (int i = 0; i < ids.size() && i < actions.size(); ++i) {
        QCheckBox* box = view.checkBox(ids.at(i));
        const Action action = actions.at(i);
        connect(box, &QCheckBox::clicked, this, [this, action, box] { (this->*action)(box); });
    }
    QTableView* table = view.table();
    connect(table->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this, table](int column) { mouseDownInHeaderOfTableColumn(table, column); });
}

void ReportsController::columnCheckboxAction(ReportPage p, int column, QAbstractButton* box)
{
    // A column outside the page's list gives an empty identifier and is ignored.
    const QString id = ReportPageColumns::identifiers(p).value(column);
    if (id.isEmpty() || !box)
        return;
    // Off hides the column; on and mixed both show it.
    const auto* check = qobject_cast<const QCheckBox*>(box);
    const bool hide = check ? check->checkState() == Qt::Unchecked : !box->isChecked();
    switch (p) {
    case ReportPage::Workouts: workoutTableColumnForIdentifier(id, hide); break;
    case ReportPage::QuickSummary: classSummaryColumnForIdentifier(id, hide); break;
    case ReportPage::WeeklySummary: weeklySummaryColumnForIdentifier(id, hide); break;
    case ReportPage::MonthlySummary: monthlySummaryColumnForIdentifier(id, hide); break;
    case ReportPage::ClassRoster: classRosterColumnForIdentifier(id, hide); break;
    case ReportPage::PhysicalActivity: physicalActivityColumnForIdentifier(id, hide); break;
    case ReportPage::None: break;
    }
}

// The order of a list has to follow ReportPageColumns::identifiers for its page, since connectPage
// pairs the two by place. The lists are static, made when first asked for, so the returned
// reference stays valid.
const QList<ReportsController::Action>& ReportsController::checkboxActions(ReportPage p)
{
    switch (p) {
    case ReportPage::Workouts: {
        // The title box is at place 0, the date at 7 and the nine band boxes from 15 to 23; a
        // column put in between moves those that follow.
        static const QList<Action> actions{&ReportsController::workoutReportTitleCheckboxListener, &ReportsController::workoutReportGradeNameCheckboxListener, &ReportsController::workoutReportClassNameCheckboxListener, &ReportsController::workoutReportStudentFirstNameCheckboxListener, &ReportsController::workoutReportStudentLastNameCheckboxListener, &ReportsController::workoutReportStudentNumberCheckboxListener, &ReportsController::workoutReportPedometerNumberCheckboxListener, &ReportsController::workoutReportDateCheckboxListener, &ReportsController::workoutReportTimeCheckboxListener, &ReportsController::workoutReportStepsCheckboxListener, &ReportsController::workoutReportStepsPerMinCheckboListener, &ReportsController::workoutReportActivityTimeCheckboxListener, &ReportsController::workoutReportMVPACheckboxListener, &ReportsController::workoutReportPercentMVPACheckboxListner, &ReportsController::workoutReportSPMCheckboxListener, &ReportsController::workoutReport80CheckboxListener, &ReportsController::workoutReport90CheckboxListener, &ReportsController::workoutReport100CheckboxListener, &ReportsController::workoutReport110CheckboxListener, &ReportsController::workoutReport120CheckboxListener, &ReportsController::workoutReport130CheckboxListener, &ReportsController::workoutReport140CheckboxListener, &ReportsController::workoutReport150CheckboxListener, &ReportsController::workoutReport160CheckboxListener};
        return actions;
    }
    case ReportPage::QuickSummary: {
        static const QList<Action> actions{&ReportsController::classSummaryInstructorCheckboxListener, &ReportsController::classSummaryGradeCheckboxListener, &ReportsController::classSummaryClassCheckboxListener, &ReportsController::classSummaryDaysCheckboxListener, &ReportsController::classSummaryStepsCheckboxListener, &ReportsController::classSummaryAvgStepsCheckboxListener, &ReportsController::classSummaryActivityTimeCheckboxListener, &ReportsController::classSummaryAvgActivityCheckboxListener, &ReportsController::classSummaryMVPACheckboxListener, &ReportsController::classSummaryAvgMVPACheckboxListener};
        return actions;
    }
    case ReportPage::WeeklySummary: {
        static const QList<Action> actions{&ReportsController::weeklySummaryInstructorCheckboxListener, &ReportsController::weeklySummaryGradeCheckboxListener, &ReportsController::weeklySummaryClassCheckboxListener, &ReportsController::weeklySummaryFirstNameCheckboxListener, &ReportsController::weeklySummaryLastNameCheckboxListener, &ReportsController::weeklySummaryPedNumCheckboxListener, &ReportsController::weeklySummaryTimeRangeCheckboxListener, &ReportsController::weeklySummaryDaysCheckboxListener, &ReportsController::weeklySummaryStepsCheckboxListener, &ReportsController::weeklySummaryAvgStepsCheckboxListener, &ReportsController::weeklySummaryActivityTimeCheckboxListener, &ReportsController::weeklySummaryAvgActivityCheckboxListener, &ReportsController::weeklySummaryMVPACheckboxListener, &ReportsController::weeklySummaryAvgMVPACheckboxListener};
        return actions;
    }
    case ReportPage::MonthlySummary: {
        static const QList<Action> actions{&ReportsController::monthlySummaryInstructorCheckboxListener, &ReportsController::monthlySummaryGradeCheckboxListener, &ReportsController::monthlySummaryClassCheckboxListener, &ReportsController::monthlySummaryFirstNameCheckboxListener, &ReportsController::monthlySummaryLastNameCheckboxListener, &ReportsController::monthlySummaryPedNumCheckboxListener, &ReportsController::monthlySummaryTimeRangeCheckboxListener, &ReportsController::monthlySummaryDaysCheckboxListener, &ReportsController::monthlySummaryStepsCheckboxListener, &ReportsController::monthlySummaryAvgStepsCheckboxListener, &ReportsController::monthlySummaryActivityTimeCheckboxListener, &ReportsController::monthlySummaryAvgActivityCheckboxListener, &ReportsController::monthlySummaryMVPACheckboxListener, &ReportsController::monthlySummaryAvgMVPACheckboxListener};
        return actions;
    }
    case ReportPage::ClassRoster: {
        static const QList<Action> actions{&ReportsController::classRosterClassNameCheckboxListener, &ReportsController::classRosterFirstNameCheckboxListener, &ReportsController::classRosterLastNameCheckboxListener, &ReportsController::classRosterGenderCheckboxListener, &ReportsController::classRosterPedometerNumberCheckboxListener, &ReportsController::classRosterStudentNumberCheckboxListener};
        return actions;
    }
    case ReportPage::PhysicalActivity: {
        // There is no pedometer number or time range here, so the days box stands at 5 where the
        // weekly and monthly lists have it at 7.
        static const QList<Action> actions{&ReportsController::physicalActivityInstructorCheckboxListener, &ReportsController::physicalActivityGradeCheckboxListener, &ReportsController::physicalActivityClassCheckboxListener, &ReportsController::physicalActivityFirstNameCheckboxListener, &ReportsController::physicalActivityLastNameCheckboxListener, &ReportsController::physicalActivityDaysCheckboxListener, &ReportsController::physicalActivityStepsCheckboxListener, &ReportsController::physicalActivityAvgStepsCheckboxListener, &ReportsController::physicalActivityActivityTimeCheckboxListener, &ReportsController::physicalActivityAvgActivityCheckboxListener, &ReportsController::physicalActivityMVPACheckboxListener, &ReportsController::physicalActivityAvgMVPACheckboxListener};
        return actions;
    }
    case ReportPage::None: break;
    }
    static const QList<Action> none;
    return none;
}

// ---- pages and refills ----------------------------------------------------------------------

void ReportsController::selectPage(ReportPage p)
{
    if (p == ReportPage::None || !m_tabView)
        return;
    // The change of tab starts the refill through currentChanged; choosing the page already shown
    // sends no signal and so reads nothing.
    m_tabView->setCurrentWidget(page(p).widget());
}

int ReportsController::getSelectedReportsPage() const
{
    // Goes by the widget on show rather than the tab's index, and gives 0 when there is no tab
    // view or no page matches.
    const QWidget* current = m_tabView ? m_tabView->currentWidget() : nullptr;
    for (ReportPage p : kPages) {
        if (current && m_pages[slot(p)] && current == page(p).widget())
            return int(p);
    }
    return 0;
}

void ReportsController::updateReportsWithViewReported(bool viewReported)
{
    // This refill takes the dates as they are now; a date refill still to come would repeat it.
    cancelDateRefill();
    // The rosters are gathered before the page is looked up, so m_selectedRosters is current even
    // when no page is selected.
    m_selectedRosters = getAllRostersFromSelection(CurrentlySelected::shared().objects());
    struct Entry {
        void (ReportsController::*refill)();
        const char* name;
        const char* description;
    };
    // Found by page number less one, so page 3 takes entry 2, the weekly summary; the order must
    // stay that of the pages.
    static const Entry entries[] = {
        {&ReportsController::populateWorkoutsReport, "Workouts", "workoutsTab"},
        {&ReportsController::populateClassSummaryReport, "Quick Summary", "classSummaryTab"},
        {&ReportsController::populateWeeklySummary, "Weekly Summary", "weeklySummaryTab"},
        {&ReportsController::populateMonthlySummary, "Monthly Summary", "monthlySummaryTab"},
        {&ReportsController::populateClassRoster, "Class Roster", "classRosterTab"},
        {&ReportsController::populatePhysicalActivityReport, "Physical Activity", "physicalActivityTab"},
    };
    const int selected = getSelectedReportsPage();
    if (selected < 1 || selected > 6)
        return;
    const Entry& entry = entries[selected - 1];
    (this->*entry.refill)();
    // A turn to another page is logged as a view; refills after a date change, a write or a change
    // of anonymity pass false.
    if (viewReported)
        VarnixLogger::common().view(QString::fromLatin1(entry.name), VarnixLogger::ContentType::Reports,
                                    QString::fromLatin1(entry.description),
                                    QStringLiteral("-[ReportsController updateReportsWithViewReported:]"));
}

RosterSelection ReportsController::getAllRostersFromSelection(const QList<ModelObjectPtr>& objects)
{
    RosterSelection set;
    for (const ModelObjectPtr& object : objects)
        recursivelyAddRostersFromSelectedObject(object, set);
    return set;
}

void ReportsController::recursivelyAddRostersFromSelectedObject(const ModelObjectPtr& object, RosterSelection& set)
{
    // Works down from instructor to grade to class to roster. A class selected together with one
    // of its rosters reaches that roster twice, and the set takes it once.
    if (auto roster = std::dynamic_pointer_cast<Roster>(object)) {
        set.insert(roster);
    } else if (auto peClass = std::dynamic_pointer_cast<PeClass>(object)) {
        for (const RosterPtr& entry : peClass->enumeratorOfRosters())
            recursivelyAddRostersFromSelectedObject(entry, set);
    } else if (auto grade = std::dynamic_pointer_cast<Grade>(object)) {
        for (const PeClassPtr& each : grade->peClasses())
            recursivelyAddRostersFromSelectedObject(each, set);
    } else if (auto instructor = std::dynamic_pointer_cast<Instructor>(object)) {
        for (const GradePtr& each : instructor->enumeratorOfGrades())
            recursivelyAddRostersFromSelectedObject(each, set);
    } else {
        // A null pointer fails the four casts and ends here too. The object is logged and passed
        // over, and the rest of the selection is still gathered.
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: SOMETHING HAS GONE WRONG. getAllWorkoutsFromDatabaseObjects WAS SENT AN OBJECT "
                           "THAT IS NOT AN Instructor, Grade, PeClass, or Roster"),
            QStringLiteral("-[ReportsController recursivelyAddRostersFromSelectedObject:toSet:]"));
    }
}

// ---- dates ----------------------------------------------------------------------------------

QDateTime ReportsController::getStartDate() const
{
    // With no date chosen yet the answer is the present moment, taken anew at each call, so two
    // calls can differ.
    return m_startDate ? *m_startDate : Scheduler::shared().now();
}

QDateTime ReportsController::getEndDate() const
{
    return m_endDate ? *m_endDate : Scheduler::shared().now();
}

void ReportsController::startDateChanged(const QDateTime& date)
{
    m_startDate = date;
    if (m_datePickers)
        m_datePickers->setStartDate(date);
    if (m_datePopover && m_datePopover->isVisible())
        m_datePopover->hide();
    datesChanged();
}

void ReportsController::endDateChanged(const QDateTime& date)
{
    m_endDate = date;
    if (m_datePickers)
        m_datePickers->setEndDate(date);
    if (m_datePopover && m_datePopover->isVisible())
        m_datePopover->hide();
    datesChanged();
}

void ReportsController::datesChanged()
{
    // A range chosen in the dialog or the popover comes as a start and an end date: one refill
    // for both. Steps of a date field wait for a pause, so only the date stepped to is read.
    cancelRefills();
    // A start date followed at once by an end date thus leaves one refill: the second call takes
    // back the first one's.
    cancelDateRefill();
    // The handle belongs to the scheduler that gave it, so that one is remembered for cancelling.
    m_dateRefillScheduler = &Scheduler::shared();
    // Field steps at 0, 200 and 400 on the scheduler's clock leave one refill, at 700. A change
    // from elsewhere is planned with a delay of 0.
    m_dateRefill = m_dateRefillScheduler->after(m_dateFromField ? kDateStepPause : Scheduler::Duration(0), [this] {
        // Cleared first, because the refill calls cancelDateRefill and would otherwise try to
        // cancel the task that is running.
        m_dateRefill = 0;
        updateReportsWithViewReported(false);
    });
}

void ReportsController::cancelDateRefill()
{
    // 0 stands for no waiting refill, so a second call does nothing.
    if (m_dateRefill && m_dateRefillScheduler)
        m_dateRefillScheduler->cancel(m_dateRefill);
    m_dateRefill = 0;
}

void ReportsController::postNotification(const QString& name, const QVariantMap& userInfo)
{
    if (name == kDateChange && m_datePickers)
        m_datePickers->updateDates(userInfo);
}

void ReportsController::openDatesView(QWidget* sender)
{
    // The frame is made once and used again; the picker inside it is new at each opening, so
    // nothing from the last choice is left in it.
    if (!m_datePopover) {
        m_datePopover = new QFrame(nullptr, Qt::Popup);
        m_datePopover->setObjectName(QStringLiteral("datePopoverView"));
        m_datePopover->setFrameShape(QFrame::StyledPanel);
        new QVBoxLayout(m_datePopover);
    }
    delete m_datePickerContent.data();
    m_datePickerContent = new DatePickerViewController(
        m_host, [this](const QString& name, const QVariantMap& info) { postNotification(name, info); },
        m_datePopover);
    m_datePopover->layout()->addWidget(m_datePickerContent);
    if (m_datePopover->isVisible())
        m_datePopover->hide();
    // Tag 100 opens on the start date and 200 on the end date. Without a sender, or with one that
    // has no tag, the value is 0 and the picker opens on the present moment.
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag == 100)
        m_datePickerContent->setCurrentDate(getStartDate(), 0);
    else if (tag == 200)
        m_datePickerContent->setCurrentDate(getEndDate(), 1);
    else
        m_datePickerContent->setCurrentDate(Scheduler::shared().now(), 2);
    m_datePopover->adjustSize();
    // The popover is a window of its own, so the sender's top right corner is converted to screen
    // coordinates.
    if (sender)
        m_datePopover->move(sender->mapToGlobal(QPoint(sender->width(), 0)));
    m_datePopover->show();
}

qint64 ReportsController::daysBetweenDate(const QDateTime& a, const QDateTime& b)
{
    // Counts calendar days in local time, not spans of 24 hours: 23:50 on Monday to 00:10 on
    // Tuesday gives 1. An earlier b gives a negative number.
    return a.toLocalTime().date().daysTo(b.toLocalTime().date());
}

// ---- columns --------------------------------------------------------------------------------

void ReportsController::setColumnHidden(ReportPage p, const QString& identifier, bool hide)
{
    page(p).setColumnHidden(identifier, hide);
}

void ReportsController::updateCheckBoxes(ReportPage p, const QStringList& identifiers)
{
    for (const QString& id : identifiers)
        page(p).updateCheckBox(id);
}

void ReportsController::hideAdvancedWorkoutReportCheckboxes(bool hide)
{
    ReportPageView& workouts = page(ReportPage::Workouts);
    // Box and column are switched together, so a band's column is not left on show without the box
    // that governs it.
    for (const QString& id : ReportPageColumns::advancedWorkoutIdentifiers()) {
        if (QCheckBox* box = workouts.checkBox(id))
            box->setHidden(hide);
        workouts.setColumnHidden(id, hide);
        // A box that says off over a shown column would mislead until the next refill.
        workouts.updateCheckBox(id);
    }
}

void ReportsController::workoutTableColumnForIdentifier(const QString& id, bool hide)
{
    setColumnHidden(ReportPage::Workouts, id, hide);
}
void ReportsController::classSummaryColumnForIdentifier(const QString& id, bool hide)
{
    setColumnHidden(ReportPage::QuickSummary, id, hide);
}
void ReportsController::weeklySummaryColumnForIdentifier(const QString& id, bool hide)
{
    setColumnHidden(ReportPage::WeeklySummary, id, hide);
}
void ReportsController::monthlySummaryColumnForIdentifier(const QString& id, bool hide)
{
    setColumnHidden(ReportPage::MonthlySummary, id, hide);
}
void ReportsController::classRosterColumnForIdentifier(const QString& id, bool hide)
{
    setColumnHidden(ReportPage::ClassRoster, id, hide);
}
void ReportsController::physicalActivityColumnForIdentifier(const QString& id, bool hide)
{
    setColumnHidden(ReportPage::PhysicalActivity, id, hide);
}

// ---- group rows and headers -----------------------------------------------------------------

ReportPage ReportsController::pageOfTable(const QTableView* table) const
{
    for (ReportPage p : kPages) {
        if (table && page(p).table() == table)
            return p;
    }
    return ReportPage::None;
}

// The row is counted as shown. The models know their total rows by source position, so it is
// mapped first; after a sort, shown row 0 can be source row 12.
bool ReportsController::isGroupRow(const QTableView* table, int row) const
{
    const ReportPage p = pageOfTable(table);
    if (p != ReportPage::WeeklySummary && p != ReportPage::MonthlySummary)
        return false;
    const ReportSortProxy* proxy = page(p).proxy();
    if (row < 0 || row >= proxy->rowCount())
        return false;
    const int source = proxy->mapToSource(proxy->index(row, 0)).row();
    return p == ReportPage::WeeklySummary ? m_weeklyModel->isTotalRow(source) : m_monthlyModel->isTotalRow(source);
}

void ReportsController::mouseDownInHeaderOfTableColumn(const QTableView* table, int column)
{
    (void)column;
    // The press comes before the release that sorts, so the total button is dealt with first. The
    // other pages have no such button and need nothing.
    const ReportPage p = pageOfTable(table);
    if (p == ReportPage::WeeklySummary)
        ChangeWeeklySummaryStudentTotalButton(0);
    else if (p == ReportPage::MonthlySummary)
        changeMonthlyStudentTotalButton(0);
}

// ---- anonymity ------------------------------------------------------------------------------

void ReportsController::weeklyReportAnonymityLevelAction() {}

void ReportsController::monthlyReportAnonymityLevelAction()
{
    updateReportsWithViewReported(false);
}

void ReportsController::workoutReportAnonymityLevelAction()
{
    updateReportsWithViewReported(false);
}

// ---- printing -------------------------------------------------------------------------------

void ReportsController::exportWorkoutsToPDF() { createWorkoutsPDF(); }
void ReportsController::exportClassSummaryToPDF() { printClassSummaryReport(); }
void ReportsController::exportWeeklySummaryToPDF() { printWeeklySummaryReport(); }
void ReportsController::exportMonthlySummaryToPDF() { printMonthlySummaryReport(); }
void ReportsController::exportClassRosterToPDF() { printClassRosterReport(); }

void ReportsController::exportPhysicalActivityReportToPDF()
{
    // This page does not go through ReportBuilder; printing is left to a function kept in a
    // member, and nothing happens when none is set.
    if (m_physicalActivityPrinter)
        m_physicalActivityPrinter();
}

void ReportsController::printAction()
{
    switch (getSelectedReportsPage()) {
    case 1: exportWorkoutsToPDF(); break;
    case 2: exportClassSummaryToPDF(); break;
    case 3: exportWeeklySummaryToPDF(); break;
    case 4: exportMonthlySummaryToPDF(); break;
    case 5: exportClassRosterToPDF(); break;
    case 6: exportPhysicalActivityReportToPDF(); break;
    default: break;
    }
}

void ReportsController::createTempReportFile(const QString& path)
{
    // A link in the file's place is removed, never followed; a folder that cannot be used is
    // told by the writing that follows.
    ReportBuilder::prepareReportFile(path);
}

QList<ReportPageColumns::PrintColumn> ReportsController::printColumns(ReportPage p) const
{
    // Takes the columns as the user left them, hidden ones out and in the shown order. One that
    // has no print counterpart is logged and left out, so the others are still printed.
    QList<ReportPageColumns::PrintColumn> columns;
    for (const ReportPageView::VisibleColumn& visible : page(p).visibleColumnsInOrder()) {
        const auto mapped = ReportPageColumns::printColumn(p, visible.identifier);
        if (!mapped) {
            VarnixLogger::common().localLog(ReportPageColumns::unmappedColumnMessage(p, visible.identifier),
                                            ReportPageColumns::printFunctionName(p));
            continue;
        }
        // kTableWidth is a marker, not a width to print: it means the width on screen. A column
        // 120 wide on screen prints at 120 with the marker, and at 60 if its entry says 60.
        columns.append({mapped->columnId,
                        mapped->width == ReportPageColumns::kTableWidth ? visible.width : mapped->width});
    }
    return columns;
}

QString ReportsController::reportFilePath(ReportPage p)
{
    // printTablePage gets this path twice, to prepare the file and, through printConfig, to write
    // it, so both calls have to name the same file.
    return QDir(FileManagement::cachesDirectoryPath()).filePath(ReportPageColumns::reportFileName(p));
}

ReportBuilderConfig ReportsController::printConfig(ReportPage p) const
{
    // ReportPageColumns gives plain numbers that are cast unchecked, so they have to agree with
    // the values of ReportType and ReportColumn.
    ReportBuilderConfig config(static_cast<ReportType>(ReportPageColumns::reportType(p)), reportFilePath(p));
    for (const ReportPageColumns::PrintColumn& column : printColumns(p))
        config.addColumn(static_cast<ReportColumn>(column.columnId), column.width);
    return config;
}

ReportRows ReportsController::printRows(ReportPage p) const
{
    // The page's own rows, shared rather than copied, in the order shown.
    QList<int> order = page(p).arrangedSourceRows();
    // The order moves into the result, and its entries are source rows of the same model, so rows
    // and order have to be taken together. PhysicalActivity gives empty rows, since its own
    // printer does the work.
    switch (p) {
    case ReportPage::Workouts: return ReportRows(m_workoutsModel->rows(), std::move(order));
    case ReportPage::QuickSummary: return ReportRows(m_classSummaryModel->rows(), std::move(order));
    case ReportPage::WeeklySummary: return ReportRows(m_weeklyModel->rows(), std::move(order));
    case ReportPage::MonthlySummary: return ReportRows(m_monthlyModel->rows(), std::move(order));
    case ReportPage::ClassRoster: return ReportRows(m_classRosterModel->rows(), std::move(order));
    default: return ReportRows();
    }
}

bool ReportsController::refusesToPrint(ReportPage p)
{
    const PageState& shown = state(p);
    // Without rows on show the user is told why: a failed reading puts its own text into the
    // alert, and the remaining case is reported as reversed dates.
    if (shown.shows == PageShows::Rows)
        return false;
    Alert alert;
    alert.style = AlertStyle::Warning;
    if (shown.shows == PageShows::Failure) {
        alert.messageText = Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_MESSAGE")).arg(shown.failure);
    } else {
        alert.messageText = Strings::localized(QStringLiteral("REPORT_DATES_REVERSED"));
    }
    AlertPresenter::shared().runModal(alert);
    return true;
}

void ReportsController::printTablePage(ReportPage p)
{
    // Rows still being read would print a report of the old ones.
    if (isRefilling(p) || refusesToPrint(p))
        return;
    createTempReportFile(reportFilePath(p));
    {
        ReportBuilder builder(printConfig(p), printRows(p));
        builder.generateReport(m_host ? m_host->window() : nullptr);
    }
    // The drawn pages are gone with the builder; give their memory back.
    releaseFreedMemory(page(p).proxy()->rowCount());
}

void ReportsController::createWorkoutsPDF() { printTablePage(ReportPage::Workouts); }
void ReportsController::printClassSummaryReport() { printTablePage(ReportPage::QuickSummary); }
void ReportsController::printWeeklySummaryReport() { printTablePage(ReportPage::WeeklySummary); }
void ReportsController::printMonthlySummaryReport() { printTablePage(ReportPage::MonthlySummary); }
void ReportsController::printClassRosterReport() { printTablePage(ReportPage::ClassRoster); }

// ---- deleting a workout ---------------------------------------------------------------------

void ReportsController::deletePressed()
{
    if (getSelectedReportsPage() != int(ReportPage::Workouts) || isRefilling(ReportPage::Workouts))
        return;
    // The workout is the one shown in the selected row now, whatever happens to the table
    // while the question is open.
    const int row = page(ReportPage::Workouts).selectedSourceRow();
    if (row < 0)
        return;
    // The id is kept instead of the row number, which a refill could give to another workout
    // before the answer comes.
    const QUuid id = m_workoutsModel->rowAt(row).workoutId();

    Alert alert;
    alert.style = AlertStyle::Critical;
    alert.messageText = Strings::localized(QStringLiteral("REPORT_DELETE_TITLE"));
    // The order matters: the answer is compared with AlertSecondButton, which is the delete button
    // here.
    alert.buttons = {Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")),
                     Strings::localized(QStringLiteral("DELETE_BUTTON_TITLE"))};
    // The sheet answers later, when the controller may be gone; the guarded pointer is then null
    // and the answer is dropped.
    QPointer<ReportsController> self(this);
    AlertPresenter::shared().beginSheet(alert, [self, id](int answer) {
        if (self && answer == AlertSecondButton)
            self->deleteWorkout(id);
    });
}

void ReportsController::deleteWorkout(const QUuid& id)
{
    // The database goes first: if it fails, the row stays in the table and still matches what is
    // stored.
    if (!WorkoutReport::removeWorkoutReportWithID(DataModel::currentDBQueue(), id)) {
        Alert failed;
        failed.style = AlertStyle::Warning;
        failed.messageText = Strings::localized(QStringLiteral("REPORT_DELETE_FAILED_TITLE"));
        failed.informativeText = Strings::localized(QStringLiteral("REPORT_DELETE_FAILED_MESSAGE"));
        AlertPresenter::shared().runModal(failed);
        return;
    }
    // Rows are taken out one at a time, and the proxy keeps its sort for a single row, where a
    // range would drop it. The table needs no new reading. If several rows carry the id, they go
    // together.
    m_workoutsModel->removeRowsWhere([&id](const ReportRowWorkout& row) { return row.workoutId() == id; });
}

// ---- reading the pages on workers -------------------------------------------------------------

bool ReportsController::isRefilling(ReportPage p) const
{
    return p != ReportPage::None && state(p).refilling;
}

bool ReportsController::isRefilling() const
{
    for (ReportPage p : kPages)
        if (state(p).refilling)
            return true;
    return false;
}

void ReportsController::setRefilling(ReportPage p, bool refilling)
{
    PageState& pageState = state(p);
    if (pageState.refilling == refilling)
        return;
    pageState.refilling = refilling;
    page(p).setBusy(refilling);
    // Listeners hear about the page on show; for a page in the background, the change of tab sends
    // its state later.
    if (int(p) == getSelectedReportsPage())
        emit refillingChanged(refilling);
}

void ReportsController::cancelRefills()
{
    // The jobs are asked to stop but not waited for. They stay in m_jobs until their end comes
    // back through jobEnded.
    for (const auto& job : m_jobs)
        job->cancel();
    for (ReportPage p : kPages) {
        // A raised generation marks results still to come as out of date; a page that is not
        // refilling has none to expect.
        if (!state(p).refilling)
            continue;
        // Whatever that reading still brings is not shown.
        ++state(p).generation;
        setRefilling(p, false);
    }
}

ReportRefillJob& ReportsController::startJob(const QString& path, std::function<void(ReportRefillJob&)> work,
                                             std::function<void()> shown)
{
    // The worker hands over on the window's thread. The controller waits for its workers before
    // it goes, so `this` is there when a worker ends; an event still queued then goes with it.
    auto job = std::make_unique<ReportRefillJob>(path, std::move(work), [this, shown](ReportRefillJob& ended) {
        // The address is used to find the job again in jobEnded; the job stays in m_jobs until
        // then, unless the destructor clears the list.
        ReportRefillJob* endedJob = &ended;
        // The rest is queued to the window's thread. Doing it here would touch widgets from the
        // worker and destroy the job from inside its own callback.
        QMetaObject::invokeMethod(
            this,
            [this, shown, endedJob] {
                shown();
                jobEnded(endedJob);
            },
            Qt::QueuedConnection);
    });
    // A job without a path gets no handler and is not repeated after a write. The handler has to
    // be set before the start, as a write may stop the worker at once.
    if (!path.isEmpty()) {
        // A write on the window's connection stopped this reading: read again after the write.
        job->setCancelledByWrite(
            [this] { QMetaObject::invokeMethod(this, [this] { refillAfterWrite(); }, Qt::QueuedConnection); });
    }
    m_jobs.push_back(std::move(job));
    m_jobs.back()->start();
    // The reference is good until jobEnded or the destructor removes the job; a growing list moves
    // the pointers, not the jobs.
    return *m_jobs.back();
}

void ReportsController::jobEnded(ReportRefillJob* job)
{
    // Compared by address, without looking into the job. One that is not in the list is passed
    // over; erasing destroys the job, whose result has been shown by now.
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const auto& each) { return each.get() == job; });
    if (found != m_jobs.end())
        m_jobs.erase(found);
}

void ReportsController::refillAfterWrite()
{
    // Reads the page on show when this runs, which may no longer be the one whose reading was
    // stopped.
    updateReportsWithViewReported(false);
}
