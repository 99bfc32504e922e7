/*
 * Six fakes implement the link interfaces an AppDelegate talks to, and each writes back through
 * its pointer r to the RecordingParts that holds it. A test passes parts() to the delegate, runs
 * some steps and then compares calls, dates or notifications with what it expects. The two flags
 * and the two kept callbacks work the other way: through them the test decides what a fake
 * answers, or plays the part of a device that reports a change.
 */
#pragma once

#include "ShellParts.h"

#include <QStringList>

// Stand-ins for the parts start-up drives, writing every call into one shared list so a test
// sees the order across all of them.
struct RecordingParts {
    QStringList calls;
    // Returned by startMonitoring(). A test that needs the failure path sets it to false before
    // launch, since monitoring is started there.
    bool monitoringStarts = true;
    bool leaveUploadTab = true;
    // Empty until addPairedZoppObserver() has run. Calling an empty std::function throws
    // std::bad_function_call, so a test launches the delegate before it fires this or
    // readerObserver.
    std::function<void(int)> pairedObserver;
    std::function<void(const QString&, int)> readerObserver;
    QList<QPair<QString, QDateTime>> dates;
    QList<QPair<QString, QVariantMap>> notifications;

    struct Hub final : HubLink {
        // Has no value until the RecordingParts constructor sets it, so a fake built on its own
        // must not be called.
        RecordingParts* r;
        void sharedManager() override { r->calls << "hub.sharedManager"; }
        void addPairedZoppObserver(std::function<void(int)> callback) override
        {
            r->calls << "hub.addPairedZoppObserver";
            r->pairedObserver = std::move(callback);
        }
        void ResetRadioNormal() override { r->calls << "hub.ResetRadioNormal"; }
        void ResetRadioUpdate() override { r->calls << "hub.ResetRadioUpdate"; }
    } hub;
    struct Usb final : UsbReaderLink {
        RecordingParts* r;
        bool startMonitoring() override
        {
            r->calls << "usb.startMonitoring";
            return r->monitoringStarts;
        }
        void addConnectionObserver(std::function<void(const QString&, int)> block) override
        {
            r->calls << "usb.addConnectionObserver";
            r->readerObserver = std::move(block);
        }
    } usb;
    struct Reports final : ReportsLink {
        RecordingParts* r;
        void startDateChanged(const QDateTime& date) override
        {
            r->calls << "reports.startDateChanged";
            r->dates.append({QStringLiteral("start"), date});
        }
        void endDateChanged(const QDateTime& date) override
        {
            r->calls << "reports.endDateChanged";
            r->dates.append({QStringLiteral("end"), date});
        }
        void updateReportsWithViewReported(bool) override { r->calls << "reports.updateReports"; }
        // Goes into notifications only and leaves calls alone, so whole-list comparisons of calls
        // don't see it.
        void postNotification(const QString& name, const QVariantMap& info) override
        {
            r->notifications.append({name, info});
        }
        void printAction() override { r->calls << "reports.printAction"; }
        // The reports tab shows its first page.
        int getSelectedReportsPage() const override { return 1; }
    } reports;
    struct Dates final : DateRangeLink {
        RecordingParts* r;
        // Returns a fixed date, as endOfToday() does, so results don't depend on the day the test
        // runs. The pair spans 2 March 2015 00:00 to 9 March 2015 23:59:59.
        QDateTime restoreDateRangeFromPreferences() override
        {
            r->calls << "dates.restore";
            return QDateTime(QDate(2015, 3, 2), QTime(0, 0));
        }
        QDateTime endOfToday() override
        {
            r->calls << "dates.endOfToday";
            return QDateTime(QDate(2015, 3, 9), QTime(23, 59, 59));
        }
    } dateRange;
    struct Upload final : UploadTabLink {
        RecordingParts* r;
        void clearWorkoutsRecordedTextField() override { r->calls << "upload.clearWorkouts"; }
        void updateReadersAndHubCount() override { r->calls << "upload.updateReadersAndHubCount"; }
        void setHubCountVisible(bool) override { r->calls << "upload.showHubCount"; }
        bool showBadUploadPedometerWarning() override
        {
            r->calls << "upload.warning";
            return r->leaveUploadTab;
        }
    } upload;
    struct Tree final : ClassTreeLink {
        RecordingParts* r;
        bool multiple = false;
        bool dragAndDrop = false;
        bool colored = false;
        void buildTree() override { r->calls << "tree.build"; }
        void outlineSelected() override { r->calls << "tree.outlineSelected"; }
        void clearTree() override { r->calls << "tree.clear"; }
        void setupSorting() override { r->calls << "tree.setupSorting"; }
        void connectOutline() override { r->calls << "tree.connectOutline"; }
        // Like the next two setters, this keeps only the last value and adds nothing to calls.
        // Tests read the flags directly.
        void setShouldColorStudents(bool on) override { colored = on; }
        void setMultipleSelection(bool on) override { multiple = on; }
        void setDragAndDropAllowed(bool on) override { dragAndDrop = on; }
        void closeAllButOneClass(const PeClassPtr&) override { r->calls << "tree.closeAllButOneClass"; }
        void updateSort() override { r->calls << "tree.updateSort"; }
    } tree;

    RecordingParts()
    {
        hub.r = usb.r = reports.r = dateRange.r = upload.r = tree.r = this;
    }
    // A copy's fakes would still hold r pointers to the original. Deleting this also leaves the
    // struct without a move constructor.
    RecordingParts(const RecordingParts&) = delete;

    // Hands out pointers to members, so this object must outlive any delegate built from the
    // result.
    ShellParts parts()
    {
        ShellParts p;
        p.hub = &hub;
        p.usbReaders = &usb;
        p.reports = &reports;
        p.dateRange = &dateRange;
        p.upload = &upload;
        p.tree = &tree;
        return p;
    }

    // The calls of one kind, in order.
    QStringList only(const QString& prefix) const
    {
        // Matches by prefix: "tree." picks up the calls of the whole tree, "tree.build" just the
        // builds.
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
};
