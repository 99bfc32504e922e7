#include "ReportsController.h"

#include "AlertPresenter.h"
#include "ReportBuilder.h"
#include "CurrentlySelected.h"
#include "DatePickerViewController.h"
#include "FileManagement.h"
#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "ReportsHost.h"
#include "Roster.h"
#include "Scheduler.h"
#include "StartEndDatePicker.h"
#include "Strings.h"
#include "VarnixLogger.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kDateChange = QStringLiteral("NOTIFICATION_DATECHANGE");

constexpr ReportPage kPages[] = {ReportPage::Workouts,       ReportPage::QuickSummary, ReportPage::WeeklySummary,
                                 ReportPage::MonthlySummary, ReportPage::ClassRoster,  ReportPage::PhysicalActivity};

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

} // namespace

bool RosterSelection::insert(const RosterPtr& roster)
{
    if (!roster || m_seen.contains(roster.get()))
        return false;
    m_seen.insert(roster.get());
    m_rosters.append(roster);
    return true;
}

ReportsController::ReportsController(ReportsHost* host, QObject* parent) : QObject(parent), m_host(host)
{
    createModels();
    buildView();
}

ReportsController::~ReportsController()
{
    if (m_tabView)
        m_tabView->disconnect(this);
    if (m_workoutsTable)
        m_workoutsTable->setDeleteListener(nullptr);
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
    m_datePickers = new StartEndDatePicker(m_host, m_view);
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_datePickers);
    dates->addStretch(1);
    layout->addLayout(dates);
    m_tabView = new QTabWidget(m_view);
    layout->addWidget(m_tabView, 1);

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
    connect(m_tabView, &QTabWidget::currentChanged, this, [this] { updateReportsWithViewReported(true); });
}

void ReportsController::connectPage(ReportPage p)
{
    ReportPageView& view = page(p);
    const QStringList ids = ReportPageColumns::identifiers(p);
    const QList<Action>& actions = checkboxActions(p);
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

const QList<ReportsController::Action>& ReportsController::checkboxActions(ReportPage p)
{
    switch (p) {
    case ReportPage::Workouts: {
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
    m_tabView->setCurrentWidget(page(p).widget());
}

int ReportsController::getSelectedReportsPage() const
{
    const QWidget* current = m_tabView ? m_tabView->currentWidget() : nullptr;
    for (ReportPage p : kPages) {
        if (current && m_pages[slot(p)] && current == page(p).widget())
            return int(p);
    }
    return 0;
}

void ReportsController::updateReportsWithViewReported(bool viewReported)
{
    m_selectedRosters = getAllRostersFromSelection(CurrentlySelected::shared().objects());
    struct Entry {
        void (ReportsController::*refill)();
        const char* name;
        const char* description;
    };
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
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: SOMETHING HAS GONE WRONG. getAllWorkoutsFromDatabaseObjects WAS SENT AN OBJECT "
                           "THAT IS NOT AN Instructor, Grade, PeClass, or Roster"),
            QStringLiteral("-[ReportsController recursivelyAddRostersFromSelectedObject:toSet:]"));
    }
}

// ---- dates ----------------------------------------------------------------------------------

QDateTime ReportsController::getStartDate() const
{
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
    updateReportsWithViewReported(false);
}

void ReportsController::endDateChanged(const QDateTime& date)
{
    m_endDate = date;
    if (m_datePickers)
        m_datePickers->setEndDate(date);
    if (m_datePopover && m_datePopover->isVisible())
        m_datePopover->hide();
    updateReportsWithViewReported(false);
}

void ReportsController::postNotification(const QString& name, const QVariantMap& userInfo)
{
    if (name == kDateChange && m_datePickers)
        m_datePickers->updateDates(userInfo);
}

void ReportsController::openDatesView(QWidget* sender)
{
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
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag == 100)
        m_datePickerContent->setCurrentDate(getStartDate(), 0);
    else if (tag == 200)
        m_datePickerContent->setCurrentDate(getEndDate(), 1);
    else
        m_datePickerContent->setCurrentDate(Scheduler::shared().now(), 2);
    m_datePopover->adjustSize();
    if (sender)
        m_datePopover->move(sender->mapToGlobal(QPoint(sender->width(), 0)));
    m_datePopover->show();
}

qint64 ReportsController::daysBetweenDate(const QDateTime& a, const QDateTime& b)
{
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

bool ReportsController::isGroupRow(const QTableView* table, int row) const
{
    const ReportPage p = pageOfTable(table);
    if (p != ReportPage::WeeklySummary && p != ReportPage::MonthlySummary)
        return false;
    const QSortFilterProxyModel* proxy = page(p).proxy();
    if (row < 0 || row >= proxy->rowCount())
        return false;
    const int source = proxy->mapToSource(proxy->index(row, 0)).row();
    return p == ReportPage::WeeklySummary ? m_weeklyModel->isTotalRow(source) : m_monthlyModel->isTotalRow(source);
}

void ReportsController::mouseDownInHeaderOfTableColumn(const QTableView* table, int column)
{
    (void)column;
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
    QList<ReportPageColumns::PrintColumn> columns;
    for (const ReportPageView::VisibleColumn& visible : page(p).visibleColumnsInOrder()) {
        const auto mapped = ReportPageColumns::printColumn(p, visible.identifier);
        if (!mapped) {
            VarnixLogger::common().localLog(ReportPageColumns::unmappedColumnMessage(p, visible.identifier),
                                            ReportPageColumns::printFunctionName(p));
            continue;
        }
        columns.append({mapped->columnId,
                        mapped->width == ReportPageColumns::kTableWidth ? visible.width : mapped->width});
    }
    return columns;
}

QString ReportsController::reportFilePath(ReportPage p)
{
    return QDir(FileManagement::cachesDirectoryPath()).filePath(ReportPageColumns::reportFileName(p));
}

ReportBuilderConfig ReportsController::printConfig(ReportPage p) const
{
    ReportBuilderConfig config(static_cast<ReportType>(ReportPageColumns::reportType(p)), reportFilePath(p));
    for (const ReportPageColumns::PrintColumn& column : printColumns(p))
        config.addColumn(static_cast<ReportColumn>(column.columnId), column.width);
    return config;
}

namespace {

template <typename Row>
ReportRows arranged(const ReportTableModel<Row>& model, const QList<int>& order)
{
    QList<Row> rows;
    rows.reserve(order.size());
    for (int source : order)
        rows.append(model.rowAt(source));
    return ReportRows(std::move(rows));
}

} // namespace

ReportRows ReportsController::printRows(ReportPage p) const
{
    const QList<int> order = page(p).arrangedSourceRows();
    switch (p) {
    case ReportPage::Workouts: return arranged(*m_workoutsModel, order);
    case ReportPage::QuickSummary: return arranged(*m_classSummaryModel, order);
    case ReportPage::WeeklySummary: return arranged(*m_weeklyModel, order);
    case ReportPage::MonthlySummary: return arranged(*m_monthlyModel, order);
    case ReportPage::ClassRoster: return arranged(*m_classRosterModel, order);
    default: return ReportRows();
    }
}

void ReportsController::printTablePage(ReportPage p)
{
    createTempReportFile(reportFilePath(p));
    ReportBuilder builder(printConfig(p), printRows(p));
    builder.generateReport(m_host ? m_host->window() : nullptr);
}

void ReportsController::createWorkoutsPDF() { printTablePage(ReportPage::Workouts); }
void ReportsController::printClassSummaryReport() { printTablePage(ReportPage::QuickSummary); }
void ReportsController::printWeeklySummaryReport() { printTablePage(ReportPage::WeeklySummary); }
void ReportsController::printMonthlySummaryReport() { printTablePage(ReportPage::MonthlySummary); }
void ReportsController::printClassRosterReport() { printTablePage(ReportPage::ClassRoster); }

// ---- deleting a workout ---------------------------------------------------------------------

void ReportsController::deletePressed()
{
    if (getSelectedReportsPage() != int(ReportPage::Workouts))
        return;
    // The workout is the one shown in the selected row now, whatever happens to the table
    // while the question is open.
    const int row = page(ReportPage::Workouts).selectedSourceRow();
    if (row < 0)
        return;
    const QUuid id = m_workoutsModel->rowAt(row).workoutId();
    const auto found = m_workoutIndex.constFind(id);
    if (found == m_workoutIndex.constEnd())
        return;
    const WorkoutReport record = m_workouts.at(*found);

    Alert alert;
    alert.style = AlertStyle::Critical;
    alert.messageText = Strings::localized(QStringLiteral("REPORT_DELETE_TITLE"));
    alert.buttons = {Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")),
                     Strings::localized(QStringLiteral("DELETE_BUTTON_TITLE"))};
    QPointer<ReportsController> self(this);
    AlertPresenter::shared().beginSheet(alert, [self, record](int answer) {
        if (self && answer == AlertSecondButton)
            self->deleteWorkout(record);
    });
}

void ReportsController::deleteWorkout(const WorkoutReport& workout)
{
    const QUuid id = workout.workoutId();
    if (!workout.removeWorkoutReportWithID(id)) {
        Alert failed;
        failed.style = AlertStyle::Warning;
        failed.messageText = Strings::localized(QStringLiteral("REPORT_DELETE_FAILED_TITLE"));
        failed.informativeText = Strings::localized(QStringLiteral("REPORT_DELETE_FAILED_MESSAGE"));
        AlertPresenter::shared().runModal(failed);
        return;
    }
    m_workoutsModel->removeRowsWhere([&id](const ReportRowWorkout& row) { return row.workoutId() == id; });
    const auto found = m_workoutIndex.constFind(id);
    if (found != m_workoutIndex.constEnd()) {
        m_workouts.removeAt(*found);
        m_workoutIndex.clear();
        for (qsizetype i = 0; i < m_workouts.size(); ++i)
            m_workoutIndex.insert(m_workouts.at(i).workoutId(), i);
    }
}
