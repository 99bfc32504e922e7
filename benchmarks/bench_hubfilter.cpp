// How long the hub manager's reading filter takes per packet, with many pedometers heard at
// once (a class of 30 to a gym of several hundred).

#include "BenchmarkMain.h"
#include "DesktopNotifications.h"
#include "GatewayManager.h"
#include "HubSimulator.h"
#include "IdleSleepInhibitor.h"
#include "KYTHardwareConnector.h"
#include "KytConstants.h"
#include "SystemLog.h"
#include "Zopp.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Replaces the process-wide sinks and shared services, builds one controlled hub, then gives each
// pedometer a connection and one packet that the benchmarks send again and again. The manager and
// connector are shared objects, so only one Gym may exist at a time.
struct Gym {
    explicit Gym(int pedometers)
    {
        SystemLog::setSink([](const QString&) {});
        ConsoleOutput::setSink([](const QString&) {});
        IdleSleepInhibitor::setShared(&inhibitor);
        DesktopNotifications::setShared(&notes);
        // Both shared objects are reset before the simulator is built on the connector, so records
        // from an earlier case do not add to the count being measured.
        GatewayManager::resetShared();
        KYTHardwareConnector::resetShared();
        simulator = std::make_unique<HubSimulator>(KYTHardwareConnector::sharedConnector());
        auto& manager = GatewayManager::sharedManager();
        hub = simulator->addHub({});
        hub->setControlled(true);
        manager.finishSetupAndNotifyForZopp(hub, {});
        // The callback captures this, so it must not be called once the Gym is gone; the
        // destructor resets the manager first.
        manager.addSensorDataObserver(this, [this](const KYTPedometerConnectionPtr&, const KYTPedometerDataPtr&,
                                                   qint64, qint64) { ++delivered; });
        for (int i = 0; i < pedometers; ++i) {
            auto connection = std::make_shared<KYTPedometerConnection>();
            // Device number, ID string and user ID all come from i + 1, so they start at 1 and
            // differ between pedometers.
            connection->setDeviceNumber(i + 1);
            connection->setDeviceIDString(QString::number(i + 1));
            connection->setPktPerSec(1.0);
            connection->setSignalEvents({KYTSignalEvent{hub, -5}});
            auto data = std::make_shared<KYTPedometerData>();
            data->setParameter(KYTSensorDataParameterKeyRSSI, -5);
            data->setParameter(KYTSensorDataParameterKeyUserId, i + 1);
            data->setParameter(KYTSensorDataParameterKeyDataAvailable, true);
            data->setParameter(KYTSensorDataParameterKeyHardwareError, false);
            data->setParameter(KYTSensorDataParameterKeyGetFailure, false);
            connection->setData(data);
            connections.push_back(connection);
            packets.push_back(data);
            manager.connection(connection, data); // every pedometer has its record
        }
    }
    // The simulator was built with the shared connector, so it goes before the connector is reset.
    // The shared pointers are cleared here because the inhibitor and notes they point to are
    // destroyed as members right after this body.
    ~Gym()
    {
        GatewayManager::resetShared();
        simulator.reset();
        KYTHardwareConnector::resetShared();
        DesktopNotifications::setShared(nullptr);
        IdleSleepInhibitor::setShared(nullptr);
        SystemLog::setSink({});
        ConsoleOutput::setSink({});
    }

    RecordingIdleSleepInhibitor inhibitor;
    RecordedDesktopNotifications notes;
    std::unique_ptr<HubSimulator> simulator;
    ZoppPtr hub;
    std::vector<KYTPedometerConnectionPtr> connections;
    std::vector<KYTPedometerDataPtr> packets;
    qint64 delivered = 0;
};

void BM_GoodReading(benchmark::State& state)
{
    Gym gym(int(state.range(0)));
    auto& manager = GatewayManager::sharedManager();
    size_t i = 0;
    for (auto _ : state) {
        manager.connection(gym.connections[i], gym.packets[i]);
        // Goes round the pedometers in turn: with 30 of them, index 29 is followed by 0. The
        // smallest Arg is 1, so the divisor is not zero.
        i = (i + 1) % gym.connections.size();
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(gym.delivered);
}
BENCHMARK(BM_GoodReading)->Arg(1)->Arg(30)->Arg(120)->Arg(500);

void BM_PurgeWithManyRecords(benchmark::State& state)
{
    Gym gym(int(state.range(0)));
    auto& manager = GatewayManager::sharedManager();
    for (auto _ : state)
        manager.purgeInactivePedometers();
    // Counts records rather than calls, so 10 iterations over 500 pedometers report 5,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PurgeWithManyRecords)->Arg(30)->Arg(500);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
