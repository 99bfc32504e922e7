#pragma once

#include <QString>

class KYTHardwareConnector;
class HubSimulator;

// The simulated hub of a running program: when the environment variable
// VARNIX_HUB_SIMULATION names a scenario file, the connector gets a simulator that plays it.
namespace HubSimulation {
inline constexpr char kEnvironmentVariable[] = "VARNIX_HUB_SIMULATION";

// Does nothing without the variable. A scenario that cannot be used is reported with a clear
// message and no hub is simulated. Returns the running simulator, or nullptr.
HubSimulator* startFromEnvironment(KYTHardwareConnector& connector);
// Same, from a given file.
HubSimulator* startFromFile(KYTHardwareConnector& connector, const QString& path);
// The simulator started for the running program, if any.
HubSimulator* running();
// Ends the running simulation (tests).
void stop();
}
