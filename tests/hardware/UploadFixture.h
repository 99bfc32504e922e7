/*
 * Supplies the pieces of an upload test: a recording host, a temporary database with builders for
 * classes and students, and a simulated hub with pedometers. Packets go from the simulator through
 * the shared connector to the shared hub manager, which reports an active hub to the
 * HardwareStatus through ForwardingGatewayHost. UploadDatabase and SimulatedHub install shared
 * objects for as long as they live, so a test holds one of each at a time. A TestEnvironment has
 * to exist first, since the database file goes into its Documents folder.
 */
#pragma once

#include "AppManager.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "HardwareStatus.h"
#include "Instructor.h"
#include "KYTSensorConnection.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"
#include "UploadHost.h"

#include "DataModel.h"
#include "GatewayHost.h"
#include "GatewayManager.h"
#include "HubSimulator.h"
#include "KYTHardwareConnector.h"
#include "SimulatedHidBackend.h"
#include "Workout.h"
#include "ZentoUsbManager.h"

#include <QDir>
#include "ResultSet.h"
#include <QStringList>

#include <optional>

// The application around the upload tab, as the tests see it: every call is counted or kept.
class FakeUploadHost : public UploadHost {
public:
    DataModel* dataModel() const override { return model; }
    int currentTabSelected() const override { return tab; }
    void updateSort() override { ++sorts; }
    void showWorkoutsRecordedText(const QString& text) override { recordedTexts << text; }
    void showReaderAndHubCounts(qint64 r, qint64 h) override
    {
        readers = r;
        hubs = h;
    }
    void setupTabBecameReady(const QString& label) override { setupLabels << label; }
    void forgetLastShouldSelectClass() override { ++forgets; }
    void showDistressPedometerWarning(const KYTSensorConnectionPtr& connection) override
    {
        distressed << connection;
    }

    // Gives a null string before the first text, because last() must not be called on an empty
    // list.
    QString lastRecordedText() const { return recordedTexts.isEmpty() ? QString() : recordedTexts.last(); }

    DataModel* model = nullptr;
    int tab = 1;
    int sorts = 0;
    QStringList recordedTexts;
    // Minus one means that no counts were reported yet, which a reported zero could not show.
    qint64 readers = -1;
    qint64 hubs = -1;
    QStringList setupLabels;
    int forgets = 0;
    QList<KYTSensorConnectionPtr> distressed;
};

// A new current-format database in the test's Documents folder, with a helper to fill one
// class, and the program's selection and settings made for the test.
class UploadDatabase {
public:
    explicit UploadDatabase(const TestEnvironment& env)
        : path(QDir(env.documents()).filePath(QStringLiteral("Upload.db")))
    {
        CurrentlySelected::setShared(&selection);
        AppManager::setShared(&appManager);
        // A constructor cannot return failure, so tests check ok. It is true only if the file was
        // created and then opened as the current version; a failed creation skips the opening.
        ok = DatabaseCreator::createEmptyDatabaseWithFile(path)
            && DBContext::shared().openDatabaseWithFilename(path) == DatabaseOpenCurrentVersion;
        // Taken after the opening, since the builders below pass this queue to the objects they
        // create.
        queue = DBContext::shared().dbQueue();
    }
    ~UploadDatabase()
    {
        // The selection lets go of its objects while the database is still open. The shared
        // pointers are cleared in this body because the members they refer to are destroyed right
        // after it.
        selection.clear();
        DBContext::shared().closeDatabase();
        AppManager::setShared(nullptr);
        CurrentlySelected::setShared(nullptr);
    }
    UploadDatabase(const UploadDatabase&) = delete;
    UploadDatabase& operator=(const UploadDatabase&) = delete;

    PeClassPtr addClass(const QString& name, const QString& instructorName = QStringLiteral("Pat Doe"))
    {
        // The chain is built from the top, as each level takes the one above it: instructor, then
        // grade "4", then class.
        const InstructorPtr instructor =
            Instructor::initWithiInstructorName(instructorName, QStringLiteral("1"), queue);
        const GradePtr grade = Grade::initIntoGrade(QStringLiteral("4"), instructor, queue);
        return PeClass::initWithClassName(name, grade, QString(), queue);
    }

    RosterPtr addStudent(const PeClassPtr& peClass, const QString& first, const QString& last,
                         std::optional<qint64> pedometerNumber)
    {
        const StudentPtr student = Student::initWithFirstName(first, last, QString(), Student::NotGiven, queue);
        const RosterPtr roster = Roster::initWithPeClass(peClass, student, queue);
        // Only an empty optional leaves the student without a pedometer; a number 0 counts as
        // given and would be assigned.
        if (pedometerNumber)
            roster->setPedometer(Pedometer::getWithPedometerNumber(*pedometerNumber, QString(), queue));
        return roster;
    }

    // One class whose students "Student 1" ... hold the pedometers of those numbers.
    PeClassPtr addNumberedClass(const QString& name, const QList<qint64>& pedometers)
    {
        const PeClassPtr peClass = addClass(name);
        // The last name is the pedometer's number, not a running count: {30, 31} gives "Student
        // 30" and "Student 31".
        for (qint64 number : pedometers)
            addStudent(peClass, QStringLiteral("Student"), QString::number(number), number);
        return peClass;
    }

    static RosterPtr rosterOfPedometer(const PeClassPtr& peClass, qint64 number)
    {
        for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
            if (roster->pedometerNumber() == number)
                return roster;
        }
        // Null when no roster entry of the class has the number; with duplicates the loop above
        // returns the first one met.
        return nullptr;
    }

    QString path;
    bool ok = false;
    DatabaseQueuePtr queue;
    CurrentlySelected selection;
    AppManager appManager;
};

// The hub manager tells the upload status when a paired hub became active, as the application
// delegate does.
class ForwardingGatewayHost : public GatewayHost {
public:
    explicit ForwardingGatewayHost(HardwareStatus& status) : m_status(status) {}
    void hubIsActive() override { m_status.hubIsActive(); }

private:
    // Held by reference, so the status must outlive this host.
    HardwareStatus& m_status;
};

// A simulated hub and a fresh hub manager for one test, and a USB reader manager that sees no
// real device.
class SimulatedHub {
public:
    explicit SimulatedHub(HardwareStatus& status)
        : gatewayHost(status)
        , usb(takeBackend())
    {
        ZentoUsbManager::setShared(&usb);
        GatewayManager::resetShared();
        KYTHardwareConnector::resetShared();
        // Built after the connector's reset so that it drives the same connector the fresh manager
        // will find.
        simulator = std::make_unique<HubSimulator>(KYTHardwareConnector::sharedConnector());
        simulator->responseDelay = 0.05;
        GatewayManager::sharedManager().setHost(&gatewayHost);
    }
    ~SimulatedHub()
    {
        // The host is detached before the manager is reset, so nothing the manager does while
        // going away reaches the HardwareStatus through it. The USB manager is unregistered here
        // because the member is destroyed right after this body.
        GatewayManager::sharedManager().setHost(nullptr);
        GatewayManager::resetShared();
        simulator.reset();
        ZentoUsbManager::setShared(nullptr);
    }
    SimulatedHub(const SimulatedHub&) = delete;
    SimulatedHub& operator=(const SimulatedHub&) = delete;

    std::unique_ptr<HidBackend> takeBackend()
    {
        auto backend = std::make_unique<SimulatedHidBackend>();
        // The raw pointer is noted before ownership passes to the caller, so tests can still reach
        // the backend; it is valid only as long as usb keeps it.
        hid = backend.get();
        return backend;
    }

    // Attaches one hub and runs the clock until it is paired; false when it never was.
    bool attachAndPair(ManualScheduler& clock)
    {
        hub = simulator->addHub(HubSimulator::HubSetup{});
        simulator->attach(hub);
        // Waits at most 120 steps of 0.25 s, which is 30 s of virtual time, and stops at the first
        // paired hub. Whichever hub is paired ends the wait, so a second call would return true
        // without waiting for the new hub.
        for (int i = 0; i < 120 && GatewayManager::sharedManager().pairedZopps().isEmpty(); ++i)
            clock.advanceSeconds(0.25);
        return !GatewayManager::sharedManager().pairedZopps().isEmpty();
    }

    // A pedometer heard by the hub, with a complete reading of these values.
    KYTPedometerConnectionPtr addPedometer(qint64 userId, qint32 steps, double interval = 1.0,
                                           std::function<void(HubSimulator::PedometerSetup&)> adjust = {})
    {
        HubSimulator::PedometerSetup setup;
        setup.deviceNumber = userId;
        setup.userId = userId;
        // The id that a default HubSetup carries, as attachAndPair() adds it; a pedometer naming
        // another hub would not be heard by this one.
        setup.hubs = QStringList{QStringLiteral("hub")};
        setup.steps = steps;
        setup.spm = 3;
        // These two values depend on the user, so readings can be told apart: user 30 gets 630
        // here and 1230 below.
        setup.mvpa = 600 + userId;
        setup.actTime = 1200 + userId;
        setup.mvpa80 = 100;
        setup.readTime = QStringLiteral("2015-03-09 08:45:00");
        // Runs after the defaults and before the pedometer is added, so a test can replace each
        // value set above.
        if (adjust)
            adjust(setup);
        const KYTPedometerConnectionPtr connection = simulator->addPedometer(setup);
        // With an interval of zero or less the pedometer stays silent until the test sends its
        // packets itself.
        if (interval > 0)
            simulator->startTransmitting(connection, interval, interval);
        return connection;
    }

    // The journal's commands sent to one pedometer.
    QStringList commandsTo(qint64 deviceNumber, const QString& key) const
    {
        // The blanks around the number and the key make them match whole: "pedometer 3 " is not
        // found in a line for "pedometer 31 ".
        const QString device = QStringLiteral("pedometer %1 %2 ").arg(deviceNumber).arg(key);
        QStringList lines;
        for (const QString& line : simulator->journal()) {
            if (line.contains(device))
                lines << line;
        }
        return lines;
    }

    SimulatedHidBackend* hid = nullptr; // owned by the USB reader manager
    ForwardingGatewayHost gatewayHost;
    ZentoUsbManager usb;
    std::unique_ptr<HubSimulator> simulator;
    ZoppPtr hub;
};

// The workouts stored for a roster entry, read back from the file.
inline int storedWorkoutCount(const DatabaseQueuePtr& queue, const RosterPtr& roster)
{
    // Stays at minus one when the query fails or gives no row, so a failure is not taken for zero
    // workouts.
    int count = -1;
    // The lambda writes to a local variable, so this relies on inDatabase running it before
    // returning.
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) AS N FROM Workout WHERE RosterId=?"),
                                          {roster->rosterId()});
        if (rs && rs->next())
            count = rs->intForColumn(QStringLiteral("N"));
    });
    return count;
}
