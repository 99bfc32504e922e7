#pragma once

#include "Reader.h"

#include "HidBackend.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

// 0: a reader was attached and opened; 1: a reader was removed.
enum class ZentoUsbReaderState : int {
    connected = 0,
    disconnected = 1,
};

// Watches the USB bus for Zento readers, keeps one Reader per attached reader and tells the
// registered observers when one comes or goes. hidapi gives no notice of plugging, so the bus
// is enumerated about once a second; input is read without blocking every 10 ms. Both run as
// scheduler timers, so a modal alert holds them back as it holds every device event.
class ZentoUsbManager {
public:
    static constexpr quint16 zentoVendorId = 0x1164;
    static constexpr quint16 zentoProductId = 0x451C;
    static constexpr Scheduler::Duration enumerateInterval{1000};
    static constexpr Scheduler::Duration pollInterval{10};

    using ConnectionBlock = std::function<void(const ReaderPtr& reader, ZentoUsbReaderState state)>;

    explicit ZentoUsbManager(std::unique_ptr<HidBackend> backend);
    ~ZentoUsbManager();
    ZentoUsbManager(const ZentoUsbManager&) = delete;
    ZentoUsbManager& operator=(const ZentoUsbManager&) = delete;

    // The program's manager reaches readers through hidapi.
    static ZentoUsbManager& shared();
    // Tests install their own; nullptr returns to the program's.
    static void setShared(ZentoUsbManager* manager);

    // The readers are the program's simulated one, not USB devices.
    bool isSimulated() const { return m_simulated; }
    void setSimulated(bool simulated) { m_simulated = simulated; }

    QList<ReaderPtr> devices() const { return m_devices; }
    void setDevices(const QList<ReaderPtr>& devices) { m_devices = devices; }

    // True when the HID layer started. Readers already plugged in are announced from the event
    // loop afterwards, not from inside this call.
    bool startMonitoring();
    bool startMonitoring(quint16 vendorId, quint16 productId);
    bool isMonitoring() const { return m_monitoring; }

    // One record per observer: a second registration keeps the first callback. Observers are
    // held weakly and records of destroyed ones are dropped.
    void addConnectionObserver(QObject* observer, ConnectionBlock block);
    void removeConnectivityWithObserver(QObject* observer);
    int connectionObserverCount() const { return int(m_connectivityObservers.size()); }

    // Device paths that are there but could not be opened (most often for lack of permission).
    QSet<QByteArray> unopenedDevicePaths() const { return m_openFailures; }

    // One pass of each timer's work, also for tests.
    void enumerateDevices();
    void pollInput();

private:
    struct ConnectObserver {
        QPointer<QObject> observer;
        ConnectionBlock block;
    };

    void deviceMatched(const HidDeviceInfo& info);
    void deviceRemoved(const QByteArray& path);
    void purgeObservers();
    void notify(const ReaderPtr& reader, ZentoUsbReaderState state);
    void stopTimers();

    std::unique_ptr<HidBackend> m_ioManager;
    QList<ConnectObserver> m_connectivityObservers;
    QList<ReaderPtr> m_devices;
    QSet<QByteArray> m_openFailures;
    quint16 m_vendorId = zentoVendorId;
    quint16 m_productId = zentoProductId;
    bool m_monitoring = false;
    bool m_simulated = false;
    Scheduler* m_scheduler = nullptr;
    TimerId m_enumerateTimer = 0;
    TimerId m_firstEnumeration = 0;
    TimerId m_pollTimer = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
