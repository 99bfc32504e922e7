/*
 * Turns repeated enumeration of the HID bus into connect and disconnect notices and pumps input
 * from the open readers. startMonitoring() sets the timers; enumerateDevices() compares the paths
 * present with m_devices and passes the differences to deviceRemoved() and deviceMatched(), which
 * update the list and call notify(). pollInput() treats a failed poll as a removal too. The flag
 * in m_alive tells late timer callbacks that the manager is gone.
 */
#include "ZentoUsbManager.h"

#include "HidapiBackend.h"
#include "ZentoReaderSimulation.h"
#include "VarnixLogger.h"

#include <algorithm>

namespace {
// Not owned. While it is null, shared() falls back to its own static manager.
ZentoUsbManager* g_installed = nullptr;
}

ZentoUsbManager::ZentoUsbManager(std::unique_ptr<HidBackend> backend) : m_ioManager(std::move(backend)) {}

ZentoUsbManager::~ZentoUsbManager()
{
    // The program's manager is destroyed at exit, perhaps after the scheduler: its timers are not
    // cancelled but find the manager gone.
    *m_alive = false;
    // Readers are closed here without a disconnected notice to the observers.
    for (const ReaderPtr& reader : std::as_const(m_devices))
        reader->closeDevice();
    m_devices.clear();
}

ZentoUsbManager& ZentoUsbManager::shared()
{
    if (g_installed)
        return *g_installed;
    // Constructed before the manager, so it is destroyed after it. An installed manager returns
    // above, and then the environment is not consulted.
    static const std::unique_ptr<ZentoReaderSimulation> simulation = ZentoReaderSimulation::fromEnvironment();
    static ZentoUsbManager manager(simulation ? simulation->takeBackend() : std::make_unique<HidapiBackend>());
    // This runs on every call; repeats are harmless because start() returns early once its timer
    // is set.
    if (simulation) {
        manager.setSimulated(true);
        simulation->start();
    }
    return manager;
}

void ZentoUsbManager::setShared(ZentoUsbManager* manager)
{
    g_installed = manager;
}

bool ZentoUsbManager::startMonitoring()
{
    return startMonitoring(zentoVendorId, zentoProductId);
}

bool ZentoUsbManager::startMonitoring(quint16 vendorId, quint16 productId)
{
    // A failed start leaves the ids and the timers as they were.
    if (!m_ioManager || !m_ioManager->initialize())
        return false;
    m_vendorId = vendorId;
    m_productId = productId;
    // A restart drops the earlier timers first, or the bus would be enumerated and polled twice
    // over.
    stopTimers();
    m_scheduler = &Scheduler::shared();
    // The callbacks hold the flag weakly and check it before touching this, so one that fires
    // during or after destruction does nothing.
    const std::weak_ptr<bool> alive = m_alive;
    const auto whileAlive = [this, alive](void (ZentoUsbManager::*work)()) {
        return [this, alive, work] {
            const auto flag = alive.lock();
            if (flag && *flag)
                (this->*work)();
        };
    };
    // Timers, not delays: a modal alert holds reader events back until it closes.
    m_firstEnumeration = m_scheduler->timer(Scheduler::Duration(0), whileAlive(&ZentoUsbManager::enumerateDevices), false);
    m_enumerateTimer = m_scheduler->timer(enumerateInterval, whileAlive(&ZentoUsbManager::enumerateDevices), true);
    m_pollTimer = m_scheduler->timer(pollInterval, whileAlive(&ZentoUsbManager::pollInput), true);
    m_monitoring = true;
    VarnixLogger::common().localLog(QStringLiteral("Varnix: USB Monitoring Initializing"),
                                    QStringLiteral("startMonitoring(vid:pid:)"));
    return true;
}

void ZentoUsbManager::stopTimers()
{
    // Only the scheduler in use now can be asked; one that was replaced may be gone.
    if (!m_scheduler || m_scheduler != &Scheduler::shared()) {
        m_firstEnumeration = m_enumerateTimer = m_pollTimer = 0;
        m_monitoring = false;
        return;
    }
    for (TimerId id : {m_firstEnumeration, m_enumerateTimer, m_pollTimer})
        if (id)
            m_scheduler->cancel(id);
    m_firstEnumeration = m_enumerateTimer = m_pollTimer = 0;
    m_monitoring = false;
}

void ZentoUsbManager::addConnectionObserver(QObject* observer, ConnectionBlock block)
{
    // The record of a destroyed observer reads as null, so a new object at the same address is not
    // mistaken for a known one.
    const bool known = std::any_of(m_connectivityObservers.cbegin(), m_connectivityObservers.cend(),
                                   [observer](const ConnectObserver& r) { return r.observer.data() == observer; });
    if (known)
        return;
    m_connectivityObservers.append(ConnectObserver{QPointer<QObject>(observer), std::move(block)});
}

void ZentoUsbManager::removeConnectivityWithObserver(QObject* observer)
{
    purgeObservers();
    m_connectivityObservers.removeIf([observer](const ConnectObserver& r) { return r.observer.data() == observer; });
}

void ZentoUsbManager::purgeObservers()
{
    m_connectivityObservers.removeIf([](const ConnectObserver& r) { return r.observer.isNull(); });
}

void ZentoUsbManager::notify(const ReaderPtr& reader, ZentoUsbReaderState state)
{
    purgeObservers();
    // A block may register or remove observers; the ones known now are told.
    const QList<ConnectObserver> records = m_connectivityObservers;
    for (const ConnectObserver& record : records) {
        // Checked again for each record, since an earlier block in this round may have destroyed
        // the observer. One that was merely deregistered meanwhile is still told, as the copy
        // holds its record.
        if (!record.block || record.observer.isNull())
            continue;
        record.block(reader, state);
    }
}

void ZentoUsbManager::enumerateDevices()
{
    if (!m_ioManager)
        return;
    // Devices are told apart by path. With A and B listed and B and C present, A is removed, B is
    // left alone and C is opened.
    const QList<HidDeviceInfo> present = m_ioManager->enumerate(m_vendorId, m_productId);
    QSet<QByteArray> presentPaths;
    for (const HidDeviceInfo& info : present)
        presentPaths.insert(info.path);

    // The paths are collected first because deviceRemoved() changes m_devices, which must not
    // happen while a loop runs over it.
    QList<QByteArray> gone;
    for (const ReaderPtr& reader : std::as_const(m_devices))
        if (!presentPaths.contains(reader->devicePath()))
            gone.append(reader->devicePath());
    for (const QByteArray& path : gone)
        deviceRemoved(path);
    // A device that went away may be refused again when it comes back; say so again then.
    for (auto it = m_openFailures.begin(); it != m_openFailures.end();)
        it = presentPaths.contains(*it) ? std::next(it) : m_openFailures.erase(it);

    for (const HidDeviceInfo& info : present) {
        const bool listed = std::any_of(m_devices.cbegin(), m_devices.cend(),
                                        [&](const ReaderPtr& r) { return r->devicePath() == info.path; });
        if (!listed)
            deviceMatched(info);
    }
}

void ZentoUsbManager::deviceMatched(const HidDeviceInfo& info)
{
    QString reason;
    std::unique_ptr<HidDevice> device = m_ioManager->open(info.path, &reason);
    ReaderPtr reader = Reader::initWithDevice(std::move(device));
    if (!reader) {
        // A device that fails to open stays unlisted and is tried again on every pass. Remembering
        // its path keeps the log to one line instead of one a second.
        if (!m_openFailures.contains(info.path)) {
            m_openFailures.insert(info.path);
            VarnixLogger::common().localLog(
                QStringLiteral("Varnix: USB reader %1 could not be opened: %2")
                    .arg(QString::fromLocal8Bit(info.path), reason),
                QStringLiteral("deviceMatched"));
        }
        return;
    }
    m_openFailures.remove(info.path);
    // Listed before the notice, so an observer that asks for devices() finds the new reader there.
    m_devices.append(reader);
    notify(reader, ZentoUsbReaderState::connected);
}

void ZentoUsbManager::deviceRemoved(const QByteArray& path)
{
    // These copies keep the readers alive after they leave m_devices, until the observers have
    // been told and the device is closed.
    QList<ReaderPtr> removed;
    for (const ReaderPtr& reader : std::as_const(m_devices))
        if (reader->devicePath() == path)
            removed.append(reader);
    for (const ReaderPtr& reader : removed) {
        m_devices.removeOne(reader);
        // Observers are told after the reader has left the list but before it is closed here. They
        // can still use its address as a key, as the reading controller does.
        notify(reader, ZentoUsbReaderState::disconnected);
        reader->closeDevice();
    }
}

void ZentoUsbManager::pollInput()
{
    // Readers may be removed while their input is handled, so work on a copy.
    const QList<ReaderPtr> readers = m_devices;
    for (const ReaderPtr& reader : readers) {
        // Handling an earlier reader's input may have removed this one, and a removed reader must
        // not be polled.
        if (!m_devices.contains(reader))
            continue;
        // A failed poll removes the reader at once instead of waiting up to a second for the next
        // enumeration. If its path is still present then, it is opened as a new reader.
        if (!reader->pollInput())
            deviceRemoved(reader->devicePath());
    }
}
