/*
 * Turns the selected students' records into a print job and sends it to the print service. Control
 * runs from the query through the check for an empty result to the building of the pages, and both
 * failures end in an alert instead of a print dialog. The class averages, dates, logo and texts
 * are worked out once per job and copied to each page, so all sheets of one print agree. The usage
 * event is logged on each way out.
 */
#include "PhysicalActivityReportPrinter.h"

#include "AlertPresenter.h"
#include "DataModel.h"
#include "DisplayValueTransformers.h"
#include "PhysicalActivityPrintJob.h"
#include "PrintService.h"
#include "ReportQuery.h"
#include "ReportsPrefsViewController.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "VarnixLogger.h"

bool PhysicalActivityReportPrinter::createPhysicalActivityPDF(const QList<RosterPtr>& rosters, const QDate& firstDay,
                                                              const QDate& lastDay, QWidget* parent)
{
    const auto records = DataModel::getPhysActReportForRosters(rosters, firstDay, lastDay);
    // A failed query is told apart from an empty one here: passed on, its empty record list would
    // be reported as nothing to print and the database's error would be lost.
    if (records.failed()) {
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("REPORT_QUERY_FAILED_MESSAGE")).arg(records.errorMessage());
        AlertPresenter::shared().runModal(alert);
        logEvent();
        return false;
    }
    // No logEvent() on this path: printRecords() logs for itself, and a second call would count
    // one print twice.
    return printRecords(records.records(), firstDay, lastDay, parent);
}

bool PhysicalActivityReportPrinter::printRecords(const QList<PhysActReport>& records, const QDate& firstDay,
                                                 const QDate& lastDay, QWidget* parent)
{
    if (records.isEmpty()) {
        // An empty print dialog would only puzzle: say why nothing comes out.
        Alert alert;
        alert.style = AlertStyle::Informational;
        alert.messageText = Strings::localized(QStringLiteral("PHYSACT_NOTHING_TO_PRINT_TITLE"));
        alert.informativeText = Strings::localized(QStringLiteral("PHYSACT_NOTHING_TO_PRINT_MESSAGE"));
        AlertPresenter::shared().runModal(alert);
        logEvent();
        return false;
    }
    // The job owns the pages and is lent to the print service by reference, so it has to stay
    // alive until print() returns. The result is kept in a local so that the event is logged
    // before returning, whether or not pages came out.
    const std::unique_ptr<PhysicalActivityPrintJob> job = makeJob(records, firstDay, lastDay);
    const bool printed = PrintService::shared().print(*job, parent);
    logEvent();
    return printed;
}

std::unique_ptr<PhysicalActivityPrintJob> PhysicalActivityReportPrinter::makeJob(const QList<PhysActReport>& records,
                                                                                const QDate& firstDay,
                                                                                const QDate& lastDay)
{
    auto job = std::make_unique<PhysicalActivityPrintJob>();
    const ClassAverages averages = classAverages(records);
    const QString dates = dateLine(firstDay, lastDay);
    const bool addLogo = UserDefaults::shared().boolValue(QStringLiteral("activityReportAddLogo"));
    // Fetched once, outside the loop: QImage copies share their pixels, so the pages hold one
    // picture between them. With the setting off the image is null, and a page leaves out the
    // logo's paragraph altogether.
    const QImage logo = addLogo ? ReportsPrefsViewController::physicalActivityReportLogo() : QImage();
    const QString title = ReportsPrefsViewController::physicalActivityReportTitle();
    const QString description = ReportsPrefsViewController::physicalActivityReportDesc();
    for (const PhysActReport& record : records) {
        // The page reads the compare setting in its constructor, so a job keeps the choice that
        // held when it was made. The class averages are handed over regardless; the page decides
        // whether to show them.
        auto page = std::make_unique<PhysicalActivityReportViewController>();
        page->setReportImage(logo);
        page->setReportTitle(title);
        page->setReportDescription(description);
        page->setDatesGathered(dates);
        page->setReport(record);
        page->setClassAvgSteps(averages.steps);
        page->setClassAvgActivityTime(averages.activityTime);
        page->setClassAvgMvpaTime(averages.mvpa);
        job->addPage(std::move(page));
    }
    return job;
}

PhysicalActivityReportPrinter::ClassAverages PhysicalActivityReportPrinter::classAverages(
    const QList<PhysActReport>& records)
{
    // Stored values are whatever the file holds: the sums stop at their limits, as the Total
    // rows' do, and the averages are taken of what they reached.
    qint64 steps = 0, activity = 0, mvpa = 0, days = 0;
    for (const PhysActReport& record : records) {
        steps = ReportQuery::addSaturated(steps, record.steps());
        activity = ReportQuery::addSaturated(activity, record.actTime());
        mvpa = ReportQuery::addSaturated(mvpa, record.mvpa());
        days = ReportQuery::addSaturated(days, record.days());
    }
    // Students weigh in by their days, which differs from averaging the students' own averages.
    // With 10,000 steps over 2 days and 3,000 over 1 day, the sums are 13,000 and 3, giving 4,333;
    // the mean of 5,000 and 3,000 would be 4,000.
    return {ReportQuery::average(steps, days), ReportQuery::average(activity, days), ReportQuery::average(mvpa, days)};
}

QString PhysicalActivityReportPrinter::dateLine(const QDate& firstDay, const QDate& lastDay)
{
    return QStringLiteral("%1 to %2").arg(DisplayValueTransformers::shortDate(firstDay),
                                          DisplayValueTransformers::shortDate(lastDay));
}

// The event carries no outcome: a failed query, an empty selection, a cancelled dialog and a
// finished print are logged alike.
void PhysicalActivityReportPrinter::logEvent()
{
    VarnixLogger::common().event(VarnixLogger::EventLogType::PrintReports,
                                 {{QStringLiteral("Report Type"), QStringLiteral("Physical Activity")}},
                                 QStringLiteral("-[ReportsController(PhysicalActivity) createPhysicalActivityPDF]"));
}
