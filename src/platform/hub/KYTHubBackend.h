#pragma once

#include "KYTSensorCommandSettings.h"
#include "KYTSensorFilter.h"
#include "KYTTypes.h"

// The device side behind the framework's objects. Every request the program makes of a hub or
// a pedometer reaches the backend; the backend answers later, on the main thread and through
// the modal gate, by calling the objects' report operations. Without a backend no hub is ever
// seen and requests go nowhere.
class KYTHubBackend {
public:
    using EncryptionCompletion = std::function<void(const ZoppPtr&, bool, KYTError)>;
    using RadioSuccess = std::function<void(const ZoppRadioPtr&)>;
    using RadioFailure = std::function<void(const ZoppRadioPtr&, const QString& error)>;
    using FirmwareProgress =
        std::function<void(KYTError, qint64 current, qint64 total, qint64 status, bool& stop)>;

    virtual ~KYTHubBackend() = default;

    // Shown in the log and the hub status line, e.g. "simulated".
    virtual QString kind() const = 0;

    virtual void startMonitoring(int services) = 0;
    virtual void sensorFilterWhiteListChanged(const QList<KYTSensorFilter>& filters) = 0;
    virtual void zoppWhitelistChanged(const ZoppPtr& zopp, bool inserted) = 0;
    virtual void removeAllInactiveSensors() = 0;

    virtual void openControlSession(const ZoppPtr& zopp) = 0;
    virtual void endControlSession(const ZoppPtr& zopp) = 0;
    virtual void enterBasetationMode(const ZoppPtr& zopp) = 0;
    virtual void disableEncryption(const ZoppPtr& zopp, EncryptionCompletion completion) = 0;
    virtual void updateZoppConfig(const ZoppPtr& zopp, int value) = 0;
    virtual void updateFirmware(const ZoppPtr& zopp, const KYTFirmwareBundle& bundle,
                                FirmwareProgress progress) = 0;
    virtual void removeZoppRadioEventObserver(const ZoppPtr& zopp, qint64 event) = 0;

    virtual void configureRadio(const ZoppRadioPtr& radio, int mode, RadioSuccess onSuccess,
                                RadioFailure onFailure) = 0;
    virtual void changeRadioFirmwareMode(const ZoppRadioPtr& radio, int mode) = 0;

    virtual void sendCommand(const KYTPedometerConnectionPtr& connection, const QString& key,
                             const KYTCommandValues& values,
                             const KYTSensorCommandSettings& settings,
                             KYTCommandCompletion completion) = 0;
    virtual void flushCommandQueue(const KYTPedometerConnectionPtr& connection) = 0;
    virtual void issueLinkCommand(const KYTOTAFirmwareConnectionPtr& connection) = 0;
};
