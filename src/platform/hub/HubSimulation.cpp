/*
 * Holds the one simulator of the running program and starts it from a scenario file, telling the
 * outcome to both the log and the console. The route through the environment variable just finds
 * the path and then joins the route for a given file. That one loads the scenario before it
 * touches anything, so a file that cannot be used leaves a running simulation in place. The
 * pointers given out remain owned here and end with stop or the next successful start.
 */
#include "HubSimulation.h"

#include "HubScenario.h"
#include "HubSimulator.h"
#include "KYTHardwareConnector.h"
#include "SystemLog.h"

#include <QFileInfo>

#include <memory>

namespace {
std::unique_ptr<HubSimulator>& instance()
{
    static std::unique_ptr<HubSimulator> simulator;
    return simulator;
}

void tell(const QString& line)
{
    SystemLog::write(line);
    ConsoleOutput::write(line);
}
} // namespace

namespace HubSimulation {

HubSimulator* startFromEnvironment(KYTHardwareConnector& connector)
{
    const QString path = qEnvironmentVariable(kEnvironmentVariable);
    if (path.isEmpty())
        return nullptr;
    return startFromFile(connector, path);
}

HubSimulator* startFromFile(KYTHardwareConnector& connector, const QString& path)
{
    const auto loaded = HubScenario::load(path);
    if (!loaded.scenario) {
        tell(QStringLiteral("Hub simulation: the scenario file \"%1\" cannot be used: %2. "
                            "No hub is simulated.")
                 .arg(QFileInfo(path).absoluteFilePath(), loaded.error));
        return nullptr;
    }
    // The old simulator gives up its connector before the new one registers as a backend.
    stop();
    instance() = std::make_unique<HubSimulator>(connector);
    tell(QStringLiteral("Hub simulation: the hub is simulated, playing \"%1\" (%2 hubs, %3 "
                        "pedometers).")
             .arg(QFileInfo(path).absoluteFilePath(), QString::number(loaded.scenario->hubs.size()),
                  QString::number(loaded.scenario->pedometers.size())));
    instance()->play(*loaded.scenario);
    return instance().get();
}

HubSimulator* running()
{
    return instance().get();
}

void stop()
{
    instance().reset();
}

} // namespace HubSimulation
