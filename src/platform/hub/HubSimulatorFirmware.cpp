// The simulated hub's firmware paths: the hub firmware update and the over-the-air pedometer
// update, each played from its setup's script.

#include "HubSimulator.h"

#include "KYTFirmwareBundle.h"
#include "KYTHardwareConnector.h"
#include "KYTOTAFirmwareConnection.h"
#include "Zopp.h"

// Queues the whole update at once and returns. The script is copied into the queued work, so
// changing the hub's setup afterwards leaves a running update as it was. A hub that isn't found
// gets the default script, a successful update.
void HubSimulator::updateFirmware(const ZoppPtr& zopp, const KYTFirmwareBundle& bundle,
                                  FirmwareProgress progress)
{
    record(QStringLiteral("%1 updateFirmware %2").arg(hubName(zopp), bundle.version()));
    auto* h = hubOf(zopp);
    playFirmwareReports(zopp, h ? h->setup.firmwareUpdate : HubSetup::FirmwareUpdate{}, bundle.version(),
                        std::move(progress));
}

// Builds the list of reports for the outcome, then posts them one interval apart. With the
// defaults (2 progress reports, 0.5 s) starting comes at 0.5 s, downloading at 1.0, 50% at 1.5,
// 100% at 2.0 and finishing at 2.5; the hub is then gone at 3.5 and back at 5.5.
void HubSimulator::playFirmwareReports(const ZoppPtr& zopp, const HubSetup::FirmwareUpdate& script,
                                       const QString& version, FirmwareProgress progress)
{
    using Outcome = HubSetup::FirmwareUpdate::Outcome;
    struct Step {
        qint64 current, total, status;
    };
    QList<Step> steps{{0, 0, KYTFirmwareUpdateStarting}, {0, 0, KYTFirmwareUpdateDownloading}};
    // At least one, because the count is also the divisor for the percentages below.
    const int reports = std::max(1, script.progressReports);
    // Outcomes that break off play one progress report, but its value still comes from the full
    // count: with 4 reports it is 25 of 100, not 100.
    const int played = script.outcome == Outcome::Success || script.outcome == Outcome::Failure ? reports : 1;
    for (int k = 1; k <= played; ++k)
        steps << Step{qint64(k) * 100 / reports, 100, KYTFirmwareUpdateProgress};
    if (script.outcome == Outcome::Success)
        steps << Step{100, 100, KYTFirmwareUpdateFinishing};
    else if (script.outcome == Outcome::Failure)
        steps << Step{0, 0, KYTFirmwareUpdateFailed};
    else if (script.outcome == Outcome::Stopped)
        steps << Step{0, 0, KYTFirmwareUpdateStopped};

    // Once the program sets the stop flag the hub reports the stop and nothing more.
    auto stopped = std::make_shared<bool>(false);
    // Each posted step holds its own copy of this lambda, so the stop flag is shared through a
    // pointer; a plain captured bool would not reach the later steps.
    auto report = [progress, stopped](const Step& step) {
        if (*stopped || !progress)
            return;
        bool stop = false;
        progress(KYTError(), step.current, step.total, step.status, stop);
        if (stop) {
            *stopped = true;
            // The answer to the stop report itself has no effect, since the flag is already set.
            bool ignored = false;
            progress(KYTError(), step.current, step.total, KYTFirmwareUpdateStopped, ignored);
        }
    };
    double at = 0;
    for (const auto& step : steps) {
        at += script.reportInterval;
        post(at, [this, zopp, report, step, stopped, script, version] {
            if (*stopped)
                return;
            report(step);
            // A stop requested during the finishing report ends here too, so the hub keeps its
            // version and doesn't restart.
            if (*stopped || step.status != KYTFirmwareUpdateFinishing)
                return;
            // Set before the hub goes away, so it already has the new version when it reconnects.
            // An empty version leaves the old one in place.
            if (!version.isEmpty())
                zopp->setFirmwareVersion(version);
            // Counted from the finishing report, and independent of the restart: with both set,
            // the hub reports the failure and still restarts.
            if (script.failureAfterFinishing)
                post(*script.failureAfterFinishing, [report] { report({0, 0, KYTFirmwareUpdateFailed}); });
            if (script.restarts) {
                reportState(zopp, KYTZoppStateGone, script.restartGoneAfter);
                reportState(zopp, KYTZoppStateConnected, script.restartBackAfter);
            }
        });
    }
    // `at` is now the time of the last report. With the default interval that is the progress
    // report at 1.5 s, so the hub leaves at 2.0 s.
    if (script.outcome == Outcome::Departs)
        reportState(zopp, KYTZoppStateGone, at + script.reportInterval);
}

// Returns null for a pedometer the simulator doesn't know; callers check for that before using the
// result.
KYTOTAFirmwareConnectionPtr HubSimulator::addFirmwareConnection(const KYTPedometerConnectionPtr& connection)
{
    auto* p = pedometerOf(connection.get());
    if (!p)
        return nullptr;
    auto ota = std::make_shared<KYTOTAFirmwareConnection>();
    ota->setDeviceNumber(p->setup.deviceNumber);
    ota->setFrequency(p->setup.frequency);
    ota->setDeviceIDString(QString::number(p->setup.deviceNumber));
    ota->setDeviceUUID(QStringLiteral("ota-%1").arg(p->setup.deviceNumber));
    ota->setRssi(p->setup.firmwareUpdate.rssi);
    KYTAntFSPacket packet;
    if (!p->setup.hubs.isEmpty())
        packet.zopp = hub(p->setup.hubs.first());
    ota->setAntFSPacket(packet);
    // Recorded before it is announced, so a link command issued in response to the announcement
    // finds its pedometer and script.
    m_firmwareConnections.push_back(FirmwareConnection{ota, connection});
    m_connector.reportSensorState(ota, KYTSensorStateAdded);
    return ota;
}

KYTOTAFirmwareConnectionPtr HubSimulator::firmwareConnection(const KYTPedometerConnectionPtr& connection) const
{
    // New connections are appended, so the search from the back finds the latest one when a
    // pedometer has had several.
    for (auto it = m_firmwareConnections.rbegin(); it != m_firmwareConnections.rend(); ++it)
        if (it->pedometer == connection)
            return it->connection;
    return nullptr;
}

void HubSimulator::distressFirmwareConnection(const KYTPedometerConnectionPtr& connection, double delay)
{
    // The connection is made when the delay has passed, not at the call. If the pedometer is
    // unknown by then, nothing is broadcast.
    post(delay, [this, connection] {
        if (auto ota = addFirmwareConnection(connection))
            m_connector.broadcastDistress(ota);
    });
}

// Takes the connection only as far as linking; the rest of the update waits for issueLinkCommand.
void HubSimulator::enterUpdateMode(const KYTPedometerConnectionPtr& connection)
{
    auto* p = pedometerOf(connection.get());
    if (!p || !p->setup.firmwareUpdate.entersUpdateMode)
        return;
    // The pedometer restarts into its update mode: it stops beaconing, and its firmware
    // connection appears and starts linking.
    post(p->setup.firmwareUpdate.connectionAfter, [this, connection] {
        stopTransmitting(connection);
        if (auto ota = addFirmwareConnection(connection))
            post(responseDelay, [ota] { ota->reportState(KYTAntFsStateLinking); });
    });
}

// Runs as the last step of a link script. Marking the connection invalid before reporting the
// removal means whoever handles the report sees it as already ended.
void HubSimulator::restartWithNewFirmware(KYTOTAFirmwareConnection& ota)
{
    // The firmware connection ends and the pedometer comes back on its old connection.
    ota.setValid(false);
    m_connector.reportSensorState(ota.self(), KYTSensorStateRemoved);
    for (const auto& f : m_firmwareConnections) {
        if (f.connection.get() != &ota)
            continue;
        auto* p = pedometerOf(f.pedometer.get());
        if (!p)
            return;
        p->setup.majorVersion = 2;
        // The interval is 0 until the pedometer has had a packet run, so one that never beaconed
        // stays quiet after its update. Otherwise it resumes at its previous interval.
        if (p->interval > 0)
            startTransmitting(f.pedometer, p->interval, 2.0);
        return;
    }
}

void HubSimulator::issueLinkCommand(const KYTOTAFirmwareConnectionPtr& connection)
{
    using Outcome = PedometerSetup::FirmwareUpdate::Outcome;
    record(QStringLiteral("ota %1 issueLinkCommand").arg(connection->deviceUUID()));
    PedometerSetup::FirmwareUpdate script;
    for (const auto& f : m_firmwareConnections)
        if (f.connection == connection)
            if (auto* p = pedometerOf(f.pedometer.get()))
                script = p->setup.firmwareUpdate;

    std::weak_ptr<KYTOTAFirmwareConnection> weak = connection;
    QList<std::function<void(KYTOTAFirmwareConnection&)>> steps;
    // These helpers wrap a value into a step that is handed its connection when it runs, so the
    // steps hold no reference of their own to it.
    auto state = [](qint64 s) { return [s](KYTOTAFirmwareConnection& c) { c.reportState(s); }; };
    auto progress = [](double p) { return [p](KYTOTAFirmwareConnection& c) { c.reportProgress(p); }; };
    auto response = [](qint64 r) { return [r](KYTOTAFirmwareConnection& c) { c.reportResponse(r); }; };
    if (script.outcome == Outcome::LinkFailed) {
        steps << response(KYTAntFsResponseLinkFailed);
    } else if (script.outcome == Outcome::AuthenticationFailed) {
        steps << state(KYTAntFsStateAuthenticating) << response(KYTAntFsResponseAuthenticationFailed);
    } else {
        steps << state(KYTAntFsStateAuthenticating) << state(KYTAntFsStateTransport)
              << state(KYTAntFsStateUploading);
        const int reports = std::max(1, script.progressReports);
        const bool whole = script.outcome == Outcome::Success || script.outcome == Outcome::NoConfirmation;
        // Progress here is a fraction up to 1.0, not a percentage as in the hub update. A
        // cut-short upload with 2 reports ends at 0.5.
        for (int k = 1; k <= (whole ? reports : 1); ++k)
            steps << progress(double(k) / reports);
        if (script.outcome == Outcome::Success)
            steps << response(KYTAntFsResponseUploadSucceeded);
        // Without a confirmation the pedometer still restarts with the new firmware; only the
        // response is left out. Silent matches no branch, so its list ends after the one progress
        // report.
        if (script.outcome == Outcome::Success || script.outcome == Outcome::NoConfirmation)
            steps << [this](KYTOTAFirmwareConnection& c) { restartWithNewFirmware(c); };
        else if (script.outcome == Outcome::UploadFailed)
            steps << response(KYTAntFsResponseUploadFailed);
        else if (script.outcome == Outcome::Departs)
            steps << [this](KYTOTAFirmwareConnection& c) {
                c.setValid(false);
                m_connector.reportSensorState(c.self(), KYTSensorStateRemoved);
            };
    }
    double at = 0;
    for (const auto& step : steps) {
        at += 0.5;
        post(at, [weak, step] {
            auto c = weak.lock();
            // A removed connection reports nothing more.
            if (c && c->isValid())
                step(*c);
        });
    }
}
