#pragma once

#include "KYTSensorFilter.h"
#include "KYTTypes.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class KYTHardwareConnectorDelegate;
class KYTHubBackend;

// The framework's single entry point: monitoring, the sensor and hub white lists, and the
// hub-state, sensor-state and distress observers. The backend reports through the report
// operations, on the main thread and through the modal gate; observers are called on a copy
// of their list, so a callback may add or remove observers.
class KYTHardwareConnector {
public:
    using ZoppStateCallback = std::function<void(const ZoppPtr&, qint64 state)>;
    using SensorStateCallback = std::function<void(const KYTSensorConnectionPtr&, qint64 state)>;
    using DistressCallback = std::function<void(const KYTSensorConnectionPtr&)>;

    static KYTHardwareConnector& sharedConnector();
    // Tests start each case from a fresh connector; the backend is not owned.
    static void resetShared();

    // Starts monitoring. When no backend was installed and VARNIX_HUB_SIMULATION names a
    // scenario file, the simulated hub is started from it.
    void startMonitoringServices(int services);
    bool isMonitoring() const { return m_monitoring; }

    void setDelegate(const std::shared_ptr<KYTHardwareConnectorDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<KYTHardwareConnectorDelegate> delegate() const { return m_delegate.lock(); }

    void setSensorFilterWhiteList(const QList<KYTSensorFilter>& filters);
    QList<KYTSensorFilter> sensorFilterWhiteList() const { return m_filters; }

    // Each registration stays until removed by its observer key; one key may hold several.
    void addZoppStateChangeObserver(const void* observer, ZoppStateCallback onStateChange);
    void removeZoppStateChangeObserver(const void* observer);
    void addSensorStateChangeObserver(const void* observer, SensorStateCallback onStateChange);
    void removeSensorStateChangeObserver(const void* observer);
    // The "ANTFS_Distress_Pedometer" broadcast. Registering the same observer again replaces
    // its callback, so the broadcast reaches it once.
    void addDistressObserver(const void* observer, DistressCallback callback);
    void removeDistressObserver(const void* observer);

    void insertIntoZoppWhitelist(const ZoppPtr& zopp);
    void removeFromZoppWhiteList(const ZoppPtr& zopp);
    QList<ZoppPtr> zoppWhitelist() const { return m_zoppWhitelist; }
    void removeAllInactiveSensors();

    QString networkName() const { return m_networkName; }

    // The device side. Installing a backend does not take ownership.
    void setBackend(KYTHubBackend* backend) { m_backend = backend; }
    KYTHubBackend* backend() const { return m_backend; }
    // "simulated" while the simulated hub runs; empty without a backend.
    QString backendKind() const;
    bool isSimulated() const;
    void setNetworkName(const QString& name) { m_networkName = name; }

    void reportZoppState(const ZoppPtr& zopp, qint64 state);
    void reportSensorState(const KYTSensorConnectionPtr& connection, qint64 state);
    void broadcastDistress(const KYTSensorConnectionPtr& connection);

private:
    template <typename Callback>
    struct Registration {
        const void* observer;
        Callback callback;
    };

    bool m_monitoring = false;
    std::weak_ptr<KYTHardwareConnectorDelegate> m_delegate;
    QList<KYTSensorFilter> m_filters;
    std::vector<Registration<ZoppStateCallback>> m_zoppObservers;
    std::vector<Registration<SensorStateCallback>> m_sensorObservers;
    std::vector<Registration<DistressCallback>> m_distressObservers;
    QList<ZoppPtr> m_zoppWhitelist;
    QString m_networkName;
    KYTHubBackend* m_backend = nullptr;
};
