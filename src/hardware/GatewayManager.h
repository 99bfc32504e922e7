/*
 * Declares a manager that sits between the hub connector, which reports hubs and sensors to it,
 * and observers that receive counts and readings from it. Calls go in through sharedManager(),
 * which builds the object and then starts it, since the start needs an owning shared_ptr. The two
 * hub lists mark two stages: m_allZopps holds accepted hubs and m_pairedZopps those whose set-up
 * is complete. The alert fields work as a group, tied together by a generation number. List
 * getters return copies, so changing a returned list leaves the manager's own list as it was.
 */
#pragma once

#include "AlertPresenter.h"
#include "KYTHardwareConnectorDelegate.h"
#include "KYTPedometerConnection.h"
#include "KYTSensorConnectionDelegate.h"
#include "VNXObserver.h"
#include "VelkoDevice.h"
#include "ZoppConnectionDelegate.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Forward declarations are enough because these types appear here just as pointers and references.
class GatewayHost;
class HubFirmwareUpdater;
class KYTHardwareConnector;

// The single hub manager: starts the hub framework, accepts hubs, takes them through control,
// radio and RF-channel set-up until they are paired, tells observers how many paired hubs are
// connected, and filters every pedometer reading before it reaches the reading observers.
class GatewayManager final : public KYTHardwareConnectorDelegate,
                             public KYTSensorConnectionDelegate,
                             public ZoppConnectionDelegate,
                             public std::enable_shared_from_this<GatewayManager> {
public:
    using PairedZoppCallback = std::function<void(qint64 connectedPairedZopps)>;
    using SensorDataCallback = std::function<void(const KYTPedometerConnectionPtr&,
                                                  const KYTPedometerDataPtr&, qint64 userId,
                                                  qint64 rssi)>;
    using HardwareIssueCallback =
        std::function<void(const KYTPedometerConnectionPtr&, qint64 userId, qint64 rssi)>;
    // Whether a user id has a roster entry in the selected class.
    using RosterLookup = std::function<bool(qint32 userId)>;

    // The one instance, made on first use; there is no other way to make one.
    static GatewayManager& sharedManager();
    // Tests start each case from a new manager.
    static void resetShared();
    ~GatewayManager() override;
    // Not copyable: the connector's registrations are keyed by this object's address, which a copy
    // would not share.
    GatewayManager(const GatewayManager&) = delete;
    GatewayManager& operator=(const GatewayManager&) = delete;

    // The application delegate and the hub firmware updater; stand-ins until assigned. Not
    // owned; nullptr returns to the stand-in.
    void setHost(GatewayHost* host);
    GatewayHost& host() const;
    void setFirmwareUpdater(HubFirmwareUpdater* updater);
    HubFirmwareUpdater& firmwareUpdater() const;

    // Hubs.
    QList<ZoppPtr> pairedZopps() const { return m_pairedZopps; }
    // Takes the lock and returns a copy.
    QList<ZoppPtr> allZopps() const;
    KYTHardwareConnector& gatewayConection() const;
    QList<KYTPedometerConnectionPtr> pedometers() const { return m_pedometers; }
    // More than a getter: it also asks each paired hub without control for a session, so a call
    // can start hub traffic.
    qint64 connectedPairedZopps();
    QString networkName() const;
    // "simulated" while the simulated hub runs, empty without a hub backend.
    QString hubBackendKind() const;
    // The answer the sleep inhibitor gave at start; it is not asked again.
    bool idleSleepInhibited() const { return m_appNapActivity; }

    // Ignores a null observer and does not look for duplicates. The callback runs on the thread
    // that calls notifyPairedZoppObservers().
    void addPairedZoppObserver(const void* observer, PairedZoppCallback callback);
    // Matches by address and removes each registration made under it; an unknown address changes
    // nothing.
    void removePairedZoppObserver(const void* observer);

    void addNewZoppToManager(const ZoppPtr& zopp);
    void removeZopp(const ZoppPtr& zopp);
    void addToWhiteList(const ZoppPtr& zopp);
    void removeFromWhiteList(const ZoppPtr& zopp);

    // All three version tests give false for a null hub or version 0.0.0, so a false result here
    // does not mean "older or equal".
    bool isZoppFirmwareGreater(const ZoppPtr& zopp, const QString& version) const;
    bool isZoppFirmwareGreaterOrEqual(const ZoppPtr& zopp, const QString& version) const;
    bool isZoppFirmwareEqual(const ZoppPtr& zopp, const QString& version) const;
    static bool isUSBZopp(const ZoppPtr& zopp);
    static bool isRadioFirmwareBLE(const ZoppRadioPtr& radio);
    static bool isAnyRadioBleForZopp(const ZoppPtr& zopp);
    // The hub must not be null; it is used without a test.
    void updateAllRadiosToAntForZopp(const ZoppPtr& zopp);

    // Needs a hub under control and returns before the work is done: the radios answer later
    // through callbacks.
    void setupRadioOneIntoAntPedometerWithZopp(const ZoppPtr& zopp, const KYTZoppControlConfig& config);
    // Either pairs the hub or opens a settings alert. It can run again for a paired hub without
    // pairing it twice.
    void finishSetupAndNotifyForZopp(const ZoppPtr& zopp, const KYTZoppControlConfig& config);
    void alertForUpdateRadioConfigurationForZopp(const ZoppPtr& zopp);
    void alertForUpdateRadioFreqConfigurationForZopp(const ZoppPtr& zopp);
    void closeUpdateRadioConfigWindowForZopp(const ZoppPtr& zopp);
    bool hasUpdateConfigAlert() const { return m_updateConfigAlert.has_value(); }
    // A copy of the alert with its current text, or nothing when no alert is open.
    std::optional<Alert> updateConfigAlert() const { return m_updateConfigAlert; }
    // Empties as soon as the hub leaves, while the alert itself can stay up a few seconds longer.
    std::optional<QString> updateConfigZoppMac() const { return m_updateConfigZoppMac; }

    void sendLocalNotificationForConnectZopp(const ZoppPtr& zopp);
    void sendLocalNotificationForDisconnectZopp(const ZoppPtr& zopp);
    void notifyPairedZoppObservers();
    // The age is in seconds, and a note exactly that old is kept.
    void removeUserNotificationsOlderThen(double seconds);
    // The desktop shows the notices also while the program is in front.
    bool userNotificationCenter() const { return true; }

    // ZoppConnectionDelegate
    void didStartCommandControlForZopp(const ZoppPtr& zopp, const KYTZoppControlConfig& config) override;

    // The application delegate's radio resets, on the first paired hub.
    void ResetRadioNormal();
    void ResetRadioUpdate();

    // Readings (the filter).
    // KYTSensorConnectionDelegate
    void connection(const KYTPedometerConnectionPtr& connection,
                    const std::shared_ptr<KYTPedometerData>& data) override;
    void notifySensorDataObserversConnection(const KYTPedometerConnectionPtr& connection, qint64 rssi);
    void sendReReadRequestToConnection(const KYTPedometerConnectionPtr& connection);
    void sendShutUpRequest(const VelkoDevicePtr& record);
    void purgeInactivePedometers();
    // What the 1.5 second timer calls; purging also happens when a pedometer is added.
    void updateInvalidPedometers() { purgeInactivePedometers(); }
    bool rosterInCurrentlySelectedClassForUserID(qint32 userId) const;
    // Tests and the data layer's absence: replaces the roster finder of the selected class.
    void setRosterLookup(RosterLookup lookup) { m_rosterLookup = std::move(lookup); }

    void addSensorDataObserver(const void* observer, SensorDataCallback callback);
    void removeSensorDataObserver(const void* observer);
    bool rereadZeroUserID() const { return m_rereadZeroUserID; }
    void setRereadZeroUserID(bool on) { m_rereadZeroUserID = on; }
    HardwareIssueCallback hardwareIssueNotification() const { return m_hardwareIssueNotification; }
    void setHardwareIssueNotification(HardwareIssueCallback callback)
    {
        m_hardwareIssueNotification = std::move(callback);
    }

    // The list is a copy but its pointers are shared, so changes to a record are seen by the
    // manager too.
    QList<VelkoDevicePtr> velkoArray() const { return m_velkoArray; }
    QList<VelkoDevicePtr> badUserVelkoArray() const { return m_badUserVelkoArray; }
    QList<VelkoDevicePtr> badHardwareVelkoArray() const { return m_badHardwareVelkoArray; }
    QList<VelkoDevicePtr> badGetVelkoArray() const { return m_badGetVelkoArray; }
    QList<VelkoDevicePtr> badDataVelkoArray() const { return m_badDataVelkoArray; }

private:
    // Private and empty of work; initManager() must follow once a shared_ptr owns the object.
    GatewayManager();
    void initManager();
    void setupConnectionToGateway();
    void zoppStateChanged(const ZoppPtr& zopp, qint64 state);
    void sensorStateChanged(const KYTSensorConnectionPtr& sensor, qint64 state);
    void configureRadioOne(const ZoppPtr& zopp, const KYTZoppControlConfig& config);
    void radioSetupFailed(const ZoppPtr& zopp, const KYTZoppControlConfig& config, const QString& error);
    void beginUpdateConfigAlert(const ZoppPtr& zopp);
    // Does nothing unless the number belongs to the alert that is open now.
    void clearUpdateConfigAlert(quint64 generation);
    static bool hasTwoRadiosAndChannels(const ZoppPtr& zopp);
    void sendLocalNotification(const ZoppPtr& zopp, bool attach);

    enum class BadKind { UserId, Hardware, Get };
    void badReading(const VelkoDevicePtr& record, BadKind kind,
                    const KYTPedometerConnectionPtr& connection, qint64 userId, qint64 rssi);
    void dataNotReady(const VelkoDevicePtr& record, const KYTPedometerConnectionPtr& connection,
                      qint64 userId);
    VelkoDevicePtr recordFor(const KYTPedometerConnectionPtr& connection);

    GatewayHost* m_host = nullptr;
    HubFirmwareUpdater* m_updater = nullptr;

    QList<ZoppPtr> m_allZopps;
    // Mutable so that the const getter allZopps() can lock it.
    mutable std::mutex m_allZoppsLock;
    // Hubs stay here when they lose control, so the list can be longer than the connected count.
    QList<ZoppPtr> m_pairedZopps;
    QList<KYTPedometerConnectionPtr> m_pedometers;
    bool m_appNapActivity = false;
    // Runs from 0 to 2 and is shared by all hubs without a usable version.
    int m_noVersionCounter = 0;
    std::optional<Alert> m_updateConfigAlert;
    // Upper-case address of the hub whose departure the open alert waits for.
    std::optional<QString> m_updateConfigZoppMac;
    // Grows by one with each alert and is not set back, so a delayed callback can tell its own
    // alert from a later one.
    quint64 m_updateConfigGeneration = 0;
    // True once the hub under update has left; it stops the 60 second watchdog from ending the
    // alert early.
    bool m_updateConfigDeparted = false;

    // Guards the list below but is not held while callbacks run.
    std::mutex m_pairedZoppObserverLock;
    QList<VNXObserver<PairedZoppCallback>> m_pairedZoppObserver;
    std::mutex m_dataObserversLock;
    QList<VNXObserver<SensorDataCallback>> m_dataObservers;

    bool m_rereadZeroUserID = false;
    HardwareIssueCallback m_hardwareIssueNotification;
    RosterLookup m_rosterLookup;
    QList<VelkoDevicePtr> m_velkoArray;
    QList<VelkoDevicePtr> m_badUserVelkoArray;
    QList<VelkoDevicePtr> m_badHardwareVelkoArray;
    QList<VelkoDevicePtr> m_badGetVelkoArray;
    QList<VelkoDevicePtr> m_badDataVelkoArray;
    // Zero means no timer; resetShared() cancels any other value.
    quint64 m_purgeTimer = 0;
    // The connected count last written to the log, kept so that repeated notifications with the
    // same count add no line.
    qint64 m_lastToldCount = 0;
};
