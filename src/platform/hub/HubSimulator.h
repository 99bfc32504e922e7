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

        // How the hub takes a firmware update: its reports come every `reportInterval`
        // seconds (starting, downloading, `progressReports` progress reports, then the
        // outcome's own).
        struct FirmwareUpdate {
            enum class Outcome {
                Success, // finishing, then the hub restarts with the archive's version
                Failure, // a failure report after the progress
                Silent,  // no report after the first progress report
                Departs, // the hub leaves after the first progress report
                Stopped, // a stop report after the first progress report
            };
            Outcome outcome = Outcome::Success;
            int progressReports = 2;
            double reportInterval = 0.5;
            // A failure report this many seconds after finishing.
            std::optional<double> failureAfterFinishing;
            // The restart after finishing: gone, then back, seconds after the finishing report.
            bool restarts = true;
            double restartGoneAfter = 1.0;
            double restartBackAfter = 3.0;
        } firmwareUpdate;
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

        // How the pedometer takes an over-the-air firmware update. The update request brings
        // up its firmware connection, which reports linking; the link command then plays the
        // outcome, one report every 0.5 s. After a success the pedometer comes back with its
        // new firmware (major version 2) and beacons again 2 s later.
        struct FirmwareUpdate {
            enum class Outcome {
                Success,              // authenticating, transport, uploading, progress, response 25
                LinkFailed,           // response 4
                AuthenticationFailed, // authenticating, response 13
                UploadFailed,         // ... uploading, one progress report, response 30
                NoConfirmation,       // ... progress up to 1.0 and no response
                Silent,               // ... uploading, one progress report, then nothing
                Departs,              // ... one progress report, then the connection is removed
            };
            bool entersUpdateMode = true;
            double connectionAfter = 1.0; // seconds from the request to the firmware connection
            Outcome outcome = Outcome::Success;
            int progressReports = 2;
            qint64 rssi = -5;
            // The distress broadcast names the pedometer's firmware connection rather than its
            // pedometer connection.
            bool distressAsFirmwareConnection = false;
        } firmwareUpdate;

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

    // Firmware updates.
    // The pedometer's firmware connection (made and reported now), as its update mode or a
    // distress brings it up.
    KYTOTAFirmwareConnectionPtr addFirmwareConnection(const KYTPedometerConnectionPtr& connection);
    // The firmware connection last brought up for the pedometer; none before.
    KYTOTAFirmwareConnectionPtr firmwareConnection(const KYTPedometerConnectionPtr& connection) const;
    // The distress broadcast with the pedometer's firmware connection.
    void distressFirmwareConnection(const KYTPedometerConnectionPtr& connection, double delay = 0);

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
        double interval = 0; // of its last packet run
    };
    struct FirmwareConnection {
        KYTOTAFirmwareConnectionPtr connection;
        KYTPedometerConnectionPtr pedometer;
    };

    void post(double delay, std::function<void()> work);
    void record(const QString& line);
    Hub* hubOf(const ZoppPtr& zopp);
    Pedometer* pedometerOf(const KYTPedometerConnection* connection);
    QString hubName(const ZoppPtr& zopp) const;
    // Firmware updates.
    void enterUpdateMode(const KYTPedometerConnectionPtr& connection);
    void restartWithNewFirmware(KYTOTAFirmwareConnection& ota);
    void playFirmwareReports(const ZoppPtr& zopp, const HubSetup::FirmwareUpdate& script,
                             const QString& version, FirmwareProgress progress);
    void startControl(const ZoppPtr& zopp);
    void scheduleTransmit(Pedometer& pedometer, double interval, double delay, quint64 run);
    KYTPedometerDataPtr packetOf(const PedometerSetup& setup) const;
    // The number a set-number command's values carry; nothing when a part is missing or out of range.
    static std::optional<qint64> decodeUserId(const KYTCommandValues& values);

    KYTHardwareConnector& m_connector;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::deque<Hub> m_hubs;
    std::deque<Pedometer> m_pedometers;
    std::deque<FirmwareConnection> m_firmwareConnections;
    QStringList m_journal;
    quint64 m_nextToken = 1;
};
