#pragma once

// What the program tests (the whole shell with its parts) share: a database file filled through
// the data model, the launch defaults that open it, and the simulated hub and USB reader with
// the shared managers they leave behind.

#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "GatewayManager.h"
#include "Grade.h"
#include "HubSimulation.h"
#include "Instructor.h"
#include "KYTHardwareConnector.h"
#include "PeClass.h"
#include "SimulatedHidBackend.h"
#include "TestEnvironment.h"
#include "ZentoUsbManager.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

namespace ProgramFixture {

// Creates an empty database at `path`, lets `fill` add to it and closes it again.
inline bool makeDatabase(const QString& path, const std::function<void(const DatabaseQueuePtr&)>& fill)
{
    if (!DatabaseCreator::createEmptyDatabaseWithFile(path)
        || DBContext::shared().openDatabaseWithFilename(path) != DatabaseOpenCurrentVersion)
        return false;
    fill(DBContext::shared().dbQueue());
    DBContext::shared().closeDatabase();
    return true;
}

// The program opens `path` at launch and shows no first-start information.
inline void openAtLaunch(TestEnvironment& env, const QString& path)
{
    env.defaults.setValue(QStringLiteral("databaseBookmark"), path.toUtf8());
    env.defaults.setValue(QStringLiteral("startupInfo"), true);
}

inline PeClassPtr classNamed(DataModel* dataModel, const QString& name)
{
    for (const InstructorPtr& instructor : dataModel->enumeratorOfInstructors())
        for (const GradePtr& grade : instructor->enumeratorOfGrades())
            for (const PeClassPtr& peClass : grade->peClasses())
                if (peClass->peClassName() == name)
                    return peClass;
    return nullptr;
}

// How many workouts the file holds for the pedometer with `number`; -1 when it cannot be read.
inline int workoutsOfPedometer(const QString& path, qint64 number)
{
    DatabaseConnection db(path);
    if (!db.open())
        return -1;
    auto rows = db.executeQuery(
        QStringLiteral("SELECT COUNT(*) AS n FROM Workout JOIN Roster ON Roster.RosterId = Workout.RosterId "
                       "JOIN Pedometer ON Pedometer.PedometerId = Roster.PedometerId WHERE PedNumber = ?"),
        {number});
    return rows && rows->next() ? rows->intForColumn(QStringLiteral("n")) : -1;
}

// A simulated USB bus and hub scenario for one test. The shared managers start fresh, and on
// the way out the simulation is stopped and every shared manager and the database are let go,
// so that the next test finds none of this one's devices.
class SimulatedDevices {
public:
    SimulatedDevices()
        : m_hid(new SimulatedHidBackend)
        , m_usb(std::unique_ptr<SimulatedHidBackend>(m_hid))
    {
        ZentoUsbManager::setShared(&m_usb);
        GatewayManager::resetShared();
        KYTHardwareConnector::resetShared();
    }
    ~SimulatedDevices()
    {
        qunsetenv(HubSimulation::kEnvironmentVariable);
        HubSimulation::stop();
        GatewayManager::resetShared();
        KYTHardwareConnector::resetShared();
        ZentoUsbManager::setShared(nullptr);
        DBContext::shared().closeDatabase();
    }
    SimulatedDevices(const SimulatedDevices&) = delete;
    SimulatedDevices& operator=(const SimulatedDevices&) = delete;

    SimulatedHidBackend& hid() { return *m_hid; }
    ZentoUsbManager& usb() { return m_usb; }

    // Writes the hub scenario `json` beside the test's folders and has the program's launch run it.
    bool useScenario(const TestEnvironment& env, const QByteArray& json)
    {
        const QString scenario = QDir(env.root()).filePath(QStringLiteral("scenario.json"));
        QFile file(scenario);
        if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
            return false;
        file.close();
        qputenv(HubSimulation::kEnvironmentVariable, scenario.toUtf8());
        return true;
    }

private:
    SimulatedHidBackend* m_hid; // owned by m_usb
    ZentoUsbManager m_usb;
};

} // namespace ProgramFixture
