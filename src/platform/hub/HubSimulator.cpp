/*
 * Plays hubs and pedometers in place of real devices by acting as the backend of a
 * KYTHardwareConnector. Requests of the program arrive as backend calls, and answers such as
 * completions and state reports go out later through post. m_hubs and m_pedometers pair each setup
 * with the object that the program sees; packets are built from the setup when they are sent, so a
 * changed setup shows in the next packet. play turns a scenario into calls of the same methods.
 * Delayed work checks m_alive first, because the simulator may be gone by then.
 */
#include "HubSimulator.h"

#include "HubScenario.h"
#include "KYTFirmwareBundle.h"
#include "KYTHardwareConnector.h"
#include "KYTOTAFirmwareConnection.h"
#include "Scheduler.h"
#include "Zopp.h"
#include "ZoppRadio.h"

// Requests reach this object from here on. The connector must outlive it, because the destructor
// still calls it.
HubSimulator::HubSimulator(KYTHardwareConnector& connector) : m_connector(connector)
{
    m_connector.setBackend(this);
}

HubSimulator::~HubSimulator()
{
    // Another backend may have been set in the meantime, and an old simulator must not remove it.
    if (m_connector.backend() == this)
        m_connector.setBackend(nullptr);
}

// Waits twice: first for the timer, then for the gate, which can hold the work back longer. The
// simulator may be destroyed during either wait, so alive is tested after both, and work may use
// this without a test of its own. The pointer is weak because a shared one would keep m_alive from
// expiring.
void HubSimulator::post(double delay, std::function<void()> work)
{
    // Answers come later, on the main thread, and wait at the modal gate like device input.
    std::weak_ptr<int> alive = m_alive;
    Scheduler::shared().after(seconds(delay), [alive, work = std::move(work)] {
        if (alive.expired())
            return;
        Scheduler::shared().gate().deliver([alive, work] {
            if (!alive.expired())
                work();
        });
    });
}

void HubSimulator::record(const QString& line)
{
    // A count of 1500 is written as 1.500 in front of the line.
    const double t = Scheduler::shared().elapsed().count() / 1000.0;
    m_journal << QStringLiteral("%1 %2").arg(t, 0, 'f', 3).arg(line);
}

// Gives nullptr for a hub that was not added here, so callers must test the result.
HubSimulator::Hub* HubSimulator::hubOf(const ZoppPtr& zopp)
{
    for (auto& h : m_hubs)
        if (h.zopp == zopp)
            return &h;
    return nullptr;
}

// Delayed work looks its pedometer up again through this and does not hold on to an entry while it
// waits. removePedometer leaves the entry in place, so a removed pedometer is still found; its
// connection is then no longer valid.
HubSimulator::Pedometer* HubSimulator::pedometerOf(const KYTPedometerConnection* connection)
{
    for (auto& p : m_pedometers)
        if (p.connection.get() == connection)
            return &p;
    return nullptr;
}

// For the journal: the setup's id if the hub was added here, otherwise its mac address, and "none"
// for a null pointer.
QString HubSimulator::hubName(const ZoppPtr& zopp) const
{
    for (const auto& h : m_hubs)
        if (h.zopp == zopp)
            return h.setup.id;
    return zopp ? zopp->macAddress() : QStringLiteral("none");
}

// Builds the hub without telling the connector. play does that afterwards through attach or
// reportState.
ZoppPtr HubSimulator::addHub(const HubSetup& setup)
{
    auto zopp = Zopp::create();
    zopp->setName(setup.name);
    zopp->setVendorName(setup.vendorName);
    zopp->setFirmwareVersion(setup.firmwareVersion);
    zopp->setHardwareType(setup.hardwareType);
    zopp->setMacAddress(setup.macAddress);
    zopp->setIpAddress(setup.ipAddress);
    zopp->setConnectionStatus(setup.connectionStatus);
    zopp->setAdhocSSID(setup.adhocSSID);
    zopp->antChanArr() = setup.channels;
    auto radios = zopp->radios();
    // A scenario may describe a faulty hub with fewer radios than the usual two.
    const int radioCount = int(setup.radioFirmwareModes.size());
    // The number of modes decides how many radios stay, and they are dropped from the end: one
    // mode leaves one radio. More modes than radios add none.
    while (radios.size() > radioCount)
        radios.removeLast();
    for (int i = 0; i < radios.size(); ++i)
        radios[i]->setFirmwareMode(setup.radioFirmwareModes.value(i, ZoppRadioFirmwareAnt));
    // The list was changed as a local copy, so it has to be handed back.
    zopp->setRadios(radios);
    // The failures still to come are counted apart from the setup, because configureRadio uses
    // them up one by one.
    m_hubs.push_back(Hub{setup, zopp, setup.radioFailures, 0});
    return zopp;
}

ZoppPtr HubSimulator::hub(const QString& id) const
{
    for (const auto& h : m_hubs)
        if (h.setup.id == id)
            return h.zopp;
    return nullptr;
}

void HubSimulator::reportState(const ZoppPtr& zopp, qint64 state, double delay)
{
    post(delay, [this, zopp, state] {
        // Control ends when the departure is reported and not when it is planned, so the hub stays
        // controlled during the delay. It is cleared before the report so that a listener already
        // finds the new state.
        if (state == KYTZoppStateGone)
            zopp->setControlled(false);
        m_connector.reportZoppState(zopp, state);
    });
}

// The entry exists at once, while the connector hears of the sensor after the delay. play depends
// on this, as it plans packets and changes for pedometers that have not appeared yet.
KYTPedometerConnectionPtr HubSimulator::addPedometer(const PedometerSetup& setup, double delay)
{
    auto connection = std::make_shared<KYTPedometerConnection>();
    connection->setDeviceNumber(setup.deviceNumber);
    connection->setFrequency(setup.frequency);
    connection->setDeviceIDString(QString::number(setup.deviceNumber));
    connection->setRssi(setup.rssi);
    m_pedometers.push_back(Pedometer{setup, connection, 0, false, 0});
    post(delay, [this, connection] {
        m_connector.reportSensorState(connection, KYTSensorStateAdded);
    });
    return connection;
}

// Gives access to the live setup, so a value written here is in the next packet. The connection
// must come from addPedometer; the assertion checks this just in builds where Q_ASSERT is active.
HubSimulator::PedometerSetup& HubSimulator::setup(const KYTPedometerConnectionPtr& connection)
{
    auto* p = pedometerOf(connection.get());
    Q_ASSERT(p);
    return p->setup;
}

KYTPedometerDataPtr HubSimulator::packetOf(const PedometerSetup& setup) const
{
    auto data = std::make_shared<KYTPedometerData>();
    // The validity goes into the packet beside the value, so a scenario can send an rssi or a user
    // number that is marked as not valid.
    data->setParameter(KYTSensorDataParameterKeyRSSI, setup.rssi, setup.rssiValid);
    data->setParameter(KYTSensorDataParameterKeyUserId, setup.userId, setup.userIdValid);
    // Unset is not the same as false: the parameter is then left out of the packet.
    if (setup.dataAvailable)
        data->setParameter(KYTSensorDataParameterKeyDataAvailable, *setup.dataAvailable);
    data->setParameter(KYTSensorDataParameterKeyHardwareError, setup.hardwareError);
    data->setParameter(KYTSensorDataParameterKeyGetFailure, setup.getFailure);
    data->setParameter(KYTSensorDataParameterKeyNoStepsRecorded, setup.noSteps);
    if (setup.receivedData)
        data->setParameter(KYTSensorDataParameterKeyPedometerReceivedData, *setup.receivedData);
    data->setParameter(KYTSensorDataParameterKeyPedometerBusy, setup.busy);
    data->majorVersion = setup.majorVersion;
    data->tag = setup.tag;
    data->spm = setup.spm;
    data->commonData = setup.commonData;
    data->readTime = setup.readTime;
    data->steps = setup.steps;
    data->mvpa = setup.mvpa;
    data->actTime = setup.actTime;
    data->mvpa60 = setup.mvpa60;
    data->mvpa80 = setup.mvpa80;
    data->mvpa90 = setup.mvpa90;
    data->mvpa100 = setup.mvpa100;
    data->mvpa110 = setup.mvpa110;
    data->mvpa120 = setup.mvpa120;
    data->mvpa130 = setup.mvpa130;
    data->mvpa140 = setup.mvpa140;
    data->mvpa150 = setup.mvpa150;
    data->mvpa160 = setup.mvpa160;
    return data;
}

void HubSimulator::transmit(const KYTPedometerConnectionPtr& connection, double delay)
{
    post(delay, [this, connection] {
        // The pedometer is looked up when the time has come. Changes to its setup during the delay
        // therefore count, and one that was removed meanwhile sends nothing.
        auto* p = pedometerOf(connection.get());
        if (!p || !connection->isValid())
            return;
        const auto& setup = p->setup;
        QList<KYTSignalEvent> events;
        // Each hub that hears the pedometer gives one event, all with the same rssi. An id without
        // a hub is passed over.
        for (const auto& id : setup.hubs)
            if (auto zopp = hub(id))
                events << KYTSignalEvent{zopp, setup.rssi};
        // The connection is brought up to date before deliverData, so a receiver that looks at the
        // connection finds the values of the packet it was just given.
        connection->setSignalEvents(events);
        connection->setBusy(setup.busy);
        connection->setPktPerSec(setup.packetsPerSecond);
        connection->setRssi(setup.rssi);
        auto packet = packetOf(setup);
        connection->setData(packet);
        connection->deliverData(packet);
    });
}

// Each timer sends one packet and sets the next timer. Timers are not cancelled; one that belongs
// to an earlier run sees another number in transmitRun and ends without sending.
void HubSimulator::scheduleTransmit(Pedometer& pedometer, double interval, double delay, quint64 run)
{
    auto connection = pedometer.connection;
    std::weak_ptr<int> alive = m_alive;
    // The timer does not go through the gate, so the rhythm continues while the gate is held. The
    // packets do wait there, since transmit uses post.
    Scheduler::shared().after(seconds(delay), [this, alive, connection, interval, run] {
        if (alive.expired())
            return;
        auto* p = pedometerOf(connection.get());
        if (!p || !p->transmitting || p->transmitRun != run)
            return;
        transmit(connection);
        scheduleTransmit(*p, interval, interval, run);
    });
}

void HubSimulator::startTransmitting(const KYTPedometerConnectionPtr& connection, double interval,
                                     double firstAfter)
{
    auto* p = pedometerOf(connection.get());
    // An interval of zero would set one timer after another without a pause.
    if (!p || interval <= 0)
        return;
    p->transmitting = true;
    p->interval = interval;
    // The new run number makes older timers stale, so a call during transmission changes the
    // rhythm and does not double it.
    scheduleTransmit(*p, interval, firstAfter, ++p->transmitRun);
}

void HubSimulator::stopTransmitting(const KYTPedometerConnectionPtr& connection)
{
    if (auto* p = pedometerOf(connection.get())) {
        p->transmitting = false;
        // The flag alone would not do: a restart before the old timer fires sets it again, and two
        // chains would send. Start, stop and start give the runs 1, 2 and 3, so the timer of run 1
        // ends by itself.
        ++p->transmitRun;
    }
}

bool HubSimulator::isTransmitting(const KYTPedometerConnectionPtr& connection) const
{
    for (const auto& p : m_pedometers)
        if (p.connection == connection)
            return p.transmitting;
    return false;
}

void HubSimulator::removePedometer(const KYTPedometerConnectionPtr& connection, double delay)
{
    post(delay, [this, connection] {
        // Invalidating the connection comes before the report, and a packet still waiting in post
        // is dropped because of it.
        stopTransmitting(connection);
        connection->setValid(false);
        m_connector.reportSensorState(connection, KYTSensorStateRemoved);
    });
}

void HubSimulator::distress(const KYTPedometerConnectionPtr& connection, double delay)
{
    // The kind of distress is chosen at the call and not after the delay.
    if (auto* p = pedometerOf(connection.get()); p && p->setup.firmwareUpdate.distressAsFirmwareConnection)
        return distressFirmwareConnection(connection, delay);
    post(delay, [this, connection] { m_connector.broadcastDistress(connection); });
}

// Plans the whole scenario at once and returns. The moments in it are delays counted from this
// call.
void HubSimulator::play(const HubScenario& scenario)
{
    for (const auto& h : scenario.hubs) {
        auto zopp = addHub(h.setup);
        if (h.attachAt)
            attach(zopp, *h.attachAt);
        if (h.detachAt)
            detach(zopp, *h.detachAt);
        if (h.distressAt)
            reportState(zopp, KYTZoppStateDistress, *h.distressAt);
    }
    for (const auto& p : scenario.pedometers) {
        auto connection = addPedometer(p.setup, p.appearAt);
        // The first packet comes responseDelay after the appearance, so that the connector has
        // been told of the sensor before it sends.
        if (p.interval > 0)
            startTransmitting(connection, p.interval, p.appearAt + responseDelay);
        for (const auto& change : p.changes) {
            const double interval = p.interval;
            post(change.at, [this, connection, change, interval] {
                if (auto* ped = pedometerOf(connection.get())) {
                    change.apply(ped->setup);
                    // The press comes after the new values are in the setup, and matters just to a
                    // pedometer that has fallen silent and was not removed. If the scenario gave
                    // it an interval of 0 there is no rhythm to resume, so it sends once a second.
                    if (change.pressButton && !ped->transmitting && connection->isValid())
                        startTransmitting(connection, interval > 0 ? interval : 1.0);
                }
            });
        }
        if (p.distressAt)
            distress(connection, *p.distressAt);
        if (p.leaveAt)
            removePedometer(connection, *p.leaveAt);
    }
}

// Requests of the program.

void HubSimulator::startMonitoring(int services)
{
    record(QStringLiteral("connector startMonitoring %1").arg(services));
}

void HubSimulator::sensorFilterWhiteListChanged(const QList<KYTSensorFilter>& filters)
{
    QStringList types;
    for (const auto& f : filters)
        types << QStringLiteral("0x%1").arg(f.deviceType, 0, 16);
    record(QStringLiteral("connector setSensorFilterWhiteList %1").arg(types.join(QLatin1Char(','))));
}

void HubSimulator::zoppWhitelistChanged(const ZoppPtr& zopp, bool inserted)
{
    record(QStringLiteral("%1 %2").arg(hubName(zopp),
                                       inserted ? QStringLiteral("insertIntoZoppWhitelist")
                                                : QStringLiteral("removeFromZoppWhiteList")));
    // A hub on USB is taken into control as soon as it is white-listed; a network hub waits
    // for the program to open the session.
    const bool usb = zopp->ipAddress().split(QLatin1Char('.')).size() != 4;
    // Split at the dots, an IPv4 address gives four parts and a text without dots gives one, so a
    // hub with no IPv4 address counts as being on USB. Removal from the list does not end control.
    if (inserted && usb)
        startControl(zopp);
}

// Clearing the flag is enough to end a chain of packets, because the next timer finds it false and
// sets no other.
void HubSimulator::removeAllInactiveSensors()
{
    // Housekeeping every 1.5 s: kept out of the journal, which lists what reaches a device.
    for (auto& p : m_pedometers)
        if (!p.connection->isValid())
            p.transmitting = false;
}

void HubSimulator::startControl(const ZoppPtr& zopp)
{
    auto* h = hubOf(zopp);
    // A hub that does not accept control gives no answer at all, so the program meets silence and
    // not an error.
    if (!h || !h->setup.acceptsControl)
        return;
    // The token is taken at the call, so tokens follow the order of the requests.
    const KYTZoppControlConfig config{m_nextToken++};
    post(responseDelay, [zopp, config] {
        zopp->setControlled(true);
        zopp->reportControlStarted(config);
    });
}

void HubSimulator::openControlSession(const ZoppPtr& zopp)
{
    record(QStringLiteral("%1 openControlSession").arg(hubName(zopp)));
    // A hub that is already under control gets no second start report.
    if (!zopp->controlled())
        startControl(zopp);
}

void HubSimulator::endControlSession(const ZoppPtr& zopp)
{
    record(QStringLiteral("%1 endControlSession").arg(hubName(zopp)));
    // Takes effect at once, while the start of control is answered after responseDelay.
    zopp->setControlled(false);
}

void HubSimulator::enterBasetationMode(const ZoppPtr& zopp)
{
    record(QStringLiteral("%1 enterBasetationMode").arg(hubName(zopp)));
    zopp->setOperatingMode(1);
}

void HubSimulator::disableEncryption(const ZoppPtr& zopp, EncryptionCompletion completion)
{
    record(QStringLiteral("%1 disableEncryption").arg(hubName(zopp)));
    auto* h = hubOf(zopp);
    // Decided at the request and carried along, so the answer does not need the entry again. A hub
    // that was not added here counts as a success.
    const bool fails = h && h->setup.encryptionFails;
    post(responseDelay, [zopp, fails, completion] {
        if (completion)
            completion(zopp, !fails,
                       fails ? KYTError(QStringLiteral("encryption could not be disabled"))
                             : KYTError());
    });
}

void HubSimulator::updateZoppConfig(const ZoppPtr& zopp, int value)
{
    QStringList channels;
    for (int c : zopp->antChanArr())
        channels << QString::number(c);
    record(QStringLiteral("%1 updateZoppConfig %2 channels %3")
               .arg(hubName(zopp), QString::number(value), channels.join(QLatin1Char(','))));
    // The hub restarts with its new configuration: it goes away and reports again.
    reportState(zopp, KYTZoppStateGone, restartGoneAfter);
    // Both delays count from this call and not from each other, so restartBackAfter must be the
    // longer one for the hub to leave before it returns. Leaving also ends control, which has to
    // be started anew.
    reportState(zopp, KYTZoppStateConnected, restartBackAfter);
}

void HubSimulator::removeZoppRadioEventObserver(const ZoppPtr& zopp, qint64 event)
{
    record(QStringLiteral("%1 removeZoppRadioEventObserver %2").arg(hubName(zopp), QString::number(event)));
}

void HubSimulator::configureRadio(const ZoppRadioPtr& radio, int mode, RadioSuccess onSuccess,
                                  RadioFailure onFailure)
{
    auto zopp = radio->zopp();
    record(QStringLiteral("%1 radio %2 configureRadioWithMode %3")
               .arg(hubName(zopp), QString::number(radio->index()), QString::number(mode)));
    auto* h = hubOf(zopp);
    // Failures are used up when a request comes in and belong to the hub, not to a radio: with
    // radioFailures at 2, the first two requests fail, whichever radio they name, and the third
    // succeeds.
    const bool fails = h && h->radioFailuresLeft > 0;
    if (fails)
        --h->radioFailuresLeft;
    post(responseDelay, [radio, mode, fails, onSuccess, onFailure] {
        if (fails) {
            if (onFailure)
                onFailure(radio, QStringLiteral("radio %1 did not take mode %2").arg(radio->index()).arg(mode));
            return;
        }
        // Set before the callback, so that it finds the new mode on the radio. A failed request
        // leaves the old mode.
        radio->setMode(mode);
        if (onSuccess)
            onSuccess(radio);
    });
}

void HubSimulator::changeRadioFirmwareMode(const ZoppRadioPtr& radio, int mode)
{
    record(QStringLiteral("%1 radio %2 changeRadioFirmwareMode %3")
               .arg(hubName(radio->zopp()), QString::number(radio->index()), QString::number(mode)));
    radio->setFirmwareMode(mode);
}

std::optional<qint64> HubSimulator::decodeUserId(const KYTCommandValues& values)
{
    // The pedometer takes the number in three parts of two decimal digits' worth each.
    qint64 parts[3] = {0, 0, 0};
    const QString keys[3] = {QStringLiteral("UID_H"), QStringLiteral("UID_M"), QStringLiteral("UID_L")};
    for (int i = 0; i < 3; ++i) {
        // Each part sits in a map of its own under the setting key. A missing part gives an empty
        // map and then an invalid entry, which the test below refuses.
        const QVariant entry = values.value(keys[i]).toMap().value(KYTSensorCmdValueKeySetting);
        bool ok = false;
        parts[i] = entry.toLongLong(&ok);
        // The first part has no upper limit, because it carries whatever lies above the last four
        // digits. The other two must stay within 99 or they would spill into the part above.
        if (!entry.isValid() || !ok || parts[i] < 0 || (i > 0 && parts[i] > 99))
            return std::nullopt;
    }
    // The parts 12, 34 and 56 give 120000 + 3400 + 56 = 123456.
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

// Journals the command, applies its effect to the setup at once and posts the completion for
// later. The branches below fix the error text, and an empty one means success.
void HubSimulator::sendCommand(const KYTPedometerConnectionPtr& connection, const QString& key,
                               const KYTCommandValues& values,
                               const KYTSensorCommandSettings& settings,
                               KYTCommandCompletion completion)
{
    QStringList valueTexts;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        valueTexts << QStringLiteral("%1=%2").arg(it.key(), it.value().toMap().value(KYTSensorCmdValueKeySetting).toString());
    record(QStringLiteral("pedometer %1 %2 [%3] retries %4 timeout %5")
               .arg(QString::number(connection->deviceNumber()), key, valueTexts.join(QLatin1Char(',')),
                    QString::number(settings.retries), QString::number(settings.timeout, 'f', 1)));
    auto* p = pedometerOf(connection.get());
    if (!p)
        return;
    // Handled apart from the branches below, which still decide the answer to this command.
    if (key == KYTSensorCmdKeyRequestPedometerDFU && !p->setup.failsCommands)
        enterUpdateMode(connection);
    KYTError error;
    // This command and the stop command do not heed failsCommands. A reread fails by silence,
    // through answersReread, and the stop command has stopBeaconFails.
    if (key == KYTSensorCmdKeyReReadPedometerData) {
        ++p->rereads;
        // The reread is counted before the test, so 3 means recovery on the third one, while 0 and
        // 1 both mean the first.
        if (p->setup.recoverAfterRereads >= 0 && p->rereads >= p->setup.recoverAfterRereads) {
            p->setup.hardwareError = false;
            p->setup.getFailure = false;
            p->setup.dataAvailable = true;
            if (p->setup.userId == 0)
                p->setup.userId = p->setup.deviceNumber;
        }
        // The packet is built after the delay, so it already shows the recovered values.
        if (p->setup.answersReread)
            transmit(connection, responseDelay);
    } else if (key == KYTSensorCmdKeyStopBeaconing) {
        if (p->setup.stopBeaconFails)
            error = QStringLiteral("stop-beacon not acknowledged");
        else
            stopTransmitting(connection);
    } else if (p->setup.failsCommands) {
        error = QStringLiteral("command %1 not acknowledged").arg(key);
    } else if (key == KYTSensorCmdKeySetUIDTagSPM) {
        // The setup is left untouched here, so later packets keep the old number.
        if (p->setup.ignoresNumberChange) {
            error = QStringLiteral("command %1 timed out").arg(key);
        } else {
            const std::optional<qint64> number = decodeUserId(values);
            if (!number)
                error = QStringLiteral("command %1 has no valid number").arg(key);
            else
                p->setup.userId = *number;
            // The number was taken over just above even though a timeout is reported, so the next
            // packet shows the new number after a command that seemed to fail.
            if (number && p->setup.losesNumberChangeAcknowledgement)
                error = QStringLiteral("command %1 timed out").arg(key);
        }
    }
    if (!completion)
        return;
    // A command that is not acknowledged ends when every try has timed out.
    const bool timedOut = key == KYTSensorCmdKeySetUIDTagSPM
        && (p->setup.ignoresNumberChange || p->setup.losesNumberChangeAcknowledgement) && !p->setup.failsCommands;
    // The first try comes on top of the retries: a timeout of 2 s with 3 retries takes 2 * (3 + 1)
    // = 8 s. The same figure is handed to the completion.
    const double delay = timedOut ? settings.timeout * (settings.retries + 1) : responseDelay;
    post(delay, [completion, delay, error] { completion(0, delay, error); });
}

// There is no queue to empty, since sendCommand acts on a command as soon as it arrives.
// Completions already posted still come.
void HubSimulator::flushCommandQueue(const KYTPedometerConnectionPtr& connection)
{
    record(QStringLiteral("pedometer %1 flushCommandQueue").arg(connection->deviceNumber()));
}
