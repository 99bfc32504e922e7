#pragma once

#include "KYTHubBackend.h"
#include "KYTPedometerConnection.h"
#include "KytConstants.h"

#include <QHash>
#include <QStringList>

#include <deque>
#include <optional>

class KYTHardwareConnector;
class HubScenario;

// A hub backend with no hardware behind it: simulated hubs and Velko pedometers that answer
// the program's requests on the scheduler's clock, every answer delivered through the modal
// gate like device input. Every request the program makes is written to the journal with the
// clock's time, so two runs of the same scenario can be compared line by line.
class HubSimulator final : public KYTHubBackend {
public:
    struct HubSetup {
        QString id = QStringLiteral("hub");
        QString name = QStringLiteral("Quenzo HUB");
        QString vendorName = QStringLiteral("QuenzoSport");
        QString firmwareVersion = QStringLiteral("5.4.34");
        qint64 hardwareType = 2;
        QString macAddress = QStringLiteral("00:1a:2b:3c:4d:5e");
        QString ipAddress; // empty: attached by USB
        QString connectionStatus = QStringLiteral("Available");
        QString adhocSSID = QStringLiteral("QuenzoHub");
        QList<int> channels{50, 25};
        QList<int> radioFirmwareModes{ZoppRadioFirmwareAnt, ZoppRadioFirmwareAnt};
        bool encryptionFails = false;
        int radioFailures = 0; // radio configurations that fail before one succeeds
        // Whether the hub takes the control session the program asks for.
        bool acceptsControl = true;
    };

    struct PedometerSetup {
        qint64 deviceNumber = 1;
        qint64 frequency = 57;
        qint64 userId = 1;
        bool userIdValid = true;
        QStringList hubs; // ids of the hubs that hear it
        qint64 rssi = -5;
        bool rssiValid = true;
        double packetsPerSecond = 1.0;
        bool busy = false;
        std::optional<bool> dataAvailable = true; // nothing: the flag is absent
        bool hardwareError = false;
        bool getFailure = false;
        bool noSteps = false;
        std::optional<bool> receivedData; // nothing: the flag is absent
        std::optional<QString> readTime = QStringLiteral("2015-03-09 09:30:00");
        qint32 steps = 0;
        quint16 spm = 0;
        double mvpa = 0, actTime = 0, mvpa60 = 0, mvpa80 = 0, mvpa90 = 0, mvpa100 = 0,
               mvpa110 = 0, mvpa120 = 0, mvpa130 = 0, mvpa140 = 0, mvpa150 = 0, mvpa160 = 0;
        qint64 majorVersion = 2;
        int tag = 1;
        KYTCommonData commonData{1, 1, 2};
        // Re-read requests after which the pedometer's bad flags clear (-1: never).
        int recoverAfterRereads = -1;
        // Whether a re-read request makes the pedometer send a packet at once.
        bool answersReread = false;
        bool stopBeaconFails = false;
        bool failsCommands = false; // every other command completes with an error
        // The set-number command: never answered (nothing written), or written but its
        // acknowledgement lost; both end in a time-out error once every try has run out.
        bool ignoresNumberChange = false;
        bool losesNumberChangeAcknowledgement = false;
    };

    // Installs itself as the connector's backend; the destructor removes it and silences
    // every answer still pending.
    explicit HubSimulator(KYTHardwareConnector& connector);
    ~HubSimulator() override;
    HubSimulator(const HubSimulator&) = delete;
    HubSimulator& operator=(const HubSimulator&) = delete;

    // Seconds between a request and its answer.
    double responseDelay = 0.05;
    // Seconds a configuration restart keeps the hub away, and until it reports again.
    double restartGoneAfter = 1.0;
    double restartBackAfter = 3.0;

    // Hubs.
    ZoppPtr addHub(const HubSetup& setup);
    ZoppPtr hub(const QString& id) const;
    void attach(const ZoppPtr& zopp, double delay = 0) { reportState(zopp, KYTZoppStateConnected, delay); }
    void detach(const ZoppPtr& zopp, double delay = 0) { reportState(zopp, KYTZoppStateGone, delay); }
    void reportState(const ZoppPtr& zopp, qint64 state, double delay = 0);

    // Pedometers: added ones are announced (sensor state 1).
    KYTPedometerConnectionPtr addPedometer(const PedometerSetup& setup, double delay = 0);
    PedometerSetup& setup(const KYTPedometerConnectionPtr& connection);
    // One packet from the pedometer's current values.
    void transmit(const KYTPedometerConnectionPtr& connection, double delay = 0);
    // A packet every `interval` seconds until stopped or told to stop beaconing.
    void startTransmitting(const KYTPedometerConnectionPtr& connection, double interval,
                           double firstAfter = 0);
    void stopTransmitting(const KYTPedometerConnectionPtr& connection);
    bool isTransmitting(const KYTPedometerConnectionPtr& connection) const;
    // The pedometer leaves: its connection becomes invalid and is reported removed.
    void removePedometer(const KYTPedometerConnectionPtr& connection, double delay = 0);
    void distress(const KYTPedometerConnectionPtr& connection, double delay = 0);

    // Plays a scenario on the clock, starting now.
    void play(const HubScenario& scenario);

    QStringList journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }

    // KYTHubBackend
    QString kind() const override { return QStringLiteral("simulated"); }
    void startMonitoring(int services) override;
    void sensorFilterWhiteListChanged(const QList<KYTSensorFilter>& filters) override;
    void zoppWhitelistChanged(const ZoppPtr& zopp, bool inserted) override;
    void removeAllInactiveSensors() override;
    void openControlSession(const ZoppPtr& zopp) override;
    void endControlSession(const ZoppPtr& zopp) override;
    void enterBasetationMode(const ZoppPtr& zopp) override;
    void disableEncryption(const ZoppPtr& zopp, EncryptionCompletion completion) override;
    void updateZoppConfig(const ZoppPtr& zopp, int value) override;
    void updateFirmware(const ZoppPtr& zopp, const KYTFirmwareBundle& bundle,
                        FirmwareProgress progress) override;
    void removeZoppRadioEventObserver(const ZoppPtr& zopp, qint64 event) override;
    void configureRadio(const ZoppRadioPtr& radio, int mode, RadioSuccess onSuccess,
                        RadioFailure onFailure) override;
    void changeRadioFirmwareMode(const ZoppRadioPtr& radio, int mode) override;
    void sendCommand(const KYTPedometerConnectionPtr& connection, const QString& key,
                     const KYTCommandValues& values, const KYTSensorCommandSettings& settings,
                     KYTCommandCompletion completion) override;
    void flushCommandQueue(const KYTPedometerConnectionPtr& connection) override;
    void issueLinkCommand(const KYTOTAFirmwareConnectionPtr& connection) override;

private:
    struct Hub {
        HubSetup setup;
        ZoppPtr zopp;
        int radioFailuresLeft = 0;
        quint64 configToken = 0;
    };
    struct Pedometer {
        PedometerSetup setup;
        KYTPedometerConnectionPtr connection;
        int rereads = 0;
        bool transmitting = false;
        quint64 transmitRun = 0;
    };

    void post(double delay, std::function<void()> work);
    void record(const QString& line);
    Hub* hubOf(const ZoppPtr& zopp);
    Pedometer* pedometerOf(const KYTPedometerConnection* connection);
    QString hubName(const ZoppPtr& zopp) const;
    void startControl(const ZoppPtr& zopp);
    void scheduleTransmit(Pedometer& pedometer, double interval, double delay, quint64 run);
    KYTPedometerDataPtr packetOf(const PedometerSetup& setup) const;
    // The number a set-number command's values carry; nothing when a part is missing or out of range.
    static std::optional<qint64> decodeUserId(const KYTCommandValues& values);

    KYTHardwareConnector& m_connector;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::deque<Hub> m_hubs;
    std::deque<Pedometer> m_pedometers;
    QStringList m_journal;
    quint64 m_nextToken = 1;
};
