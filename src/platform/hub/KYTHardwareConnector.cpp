/*
 * Sits between the program and the device side. Requests go down to the backend, if one is
 * installed, while states and distress calls come back up through the report operations to the
 * registered observers. Filters and the hub white list are also stored here, so they can be read
 * back without a backend. Everything hangs on one shared connector that is created on demand and
 * can be dropped and built afresh.
 */
#include "KYTHardwareConnector.h"

#include "HubSimulation.h"
#include "KYTHubBackend.h"

#include <algorithm>

namespace {
std::unique_ptr<KYTHardwareConnector>& instance()
{
    // Returned by reference so that resetShared can empty the same pointer that sharedConnector
    // refills.
    static std::unique_ptr<KYTHardwareConnector> connector;
    return connector;
}

template <typename List>
void removeObserver(List& list, const void* observer)
{
    // Drops every registration under the key, not just the first; an unknown key changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [observer](const auto& r) { return r.observer == observer; }),
               list.end());
}
} // namespace

KYTHardwareConnector& KYTHardwareConnector::sharedConnector()
{
    auto& connector = instance();
    if (!connector)
        connector = std::make_unique<KYTHardwareConnector>();
    return *connector;
}

void KYTHardwareConnector::resetShared()
{
    // Observers, filters and white list go with the connector, and references taken earlier
    // dangle; the next sharedConnector call builds a new one.
    instance().reset();
}

void KYTHardwareConnector::startMonitoringServices(int services)
{
    m_monitoring = true;
    if (!m_backend)
        HubSimulation::startFromEnvironment(*this);
    // Tested again because the simulation start above may have installed a backend.
    if (m_backend)
        m_backend->startMonitoring(services);
}

void KYTHardwareConnector::setSensorFilterWhiteList(const QList<KYTSensorFilter>& filters)
{
    // Stored first: a list set before a backend is installed stays here, as setBackend does not
    // pass it on.
    m_filters = filters;
    if (m_backend)
        m_backend->sensorFilterWhiteListChanged(filters);
}

void KYTHardwareConnector::addZoppStateChangeObserver(const void* observer,
                                                      ZoppStateCallback onStateChange)
{
    m_zoppObservers.push_back({observer, std::move(onStateChange)});
}

void KYTHardwareConnector::removeZoppStateChangeObserver(const void* observer)
{
    removeObserver(m_zoppObservers, observer);
}

void KYTHardwareConnector::addSensorStateChangeObserver(const void* observer,
                                                        SensorStateCallback onStateChange)
{
    m_sensorObservers.push_back({observer, std::move(onStateChange)});
}

void KYTHardwareConnector::removeSensorStateChangeObserver(const void* observer)
{
    removeObserver(m_sensorObservers, observer);
}

void KYTHardwareConnector::addDistressObserver(const void* observer, DistressCallback callback)
{
    // Unlike the two state observers, an earlier entry under this key is removed first;
    // registering twice leaves one.
    removeObserver(m_distressObservers, observer);
    m_distressObservers.push_back({observer, std::move(callback)});
}

void KYTHardwareConnector::removeDistressObserver(const void* observer)
{
    removeObserver(m_distressObservers, observer);
}

void KYTHardwareConnector::insertIntoZoppWhitelist(const ZoppPtr& zopp)
{
    if (!zopp)
        return;
    if (!m_zoppWhitelist.contains(zopp))
        m_zoppWhitelist.append(zopp);
    // The backend is told even when the hub was already listed, so two inserts give one entry but
    // two notices.
    if (m_backend)
        m_backend->zoppWhitelistChanged(zopp, true);
}

void KYTHardwareConnector::removeFromZoppWhiteList(const ZoppPtr& zopp)
{
    if (!zopp)
        return;
    m_zoppWhitelist.removeAll(zopp);
    if (m_backend)
        m_backend->zoppWhitelistChanged(zopp, false);
}

void KYTHardwareConnector::removeAllInactiveSensors()
{
    if (m_backend)
        m_backend->removeAllInactiveSensors();
}

QString KYTHardwareConnector::backendKind() const
{
    return m_backend ? m_backend->kind() : QString();
}

bool KYTHardwareConnector::isSimulated() const
{
    return backendKind() == QLatin1String("simulated");
}

void KYTHardwareConnector::reportZoppState(const ZoppPtr& zopp, qint64 state)
{
    // The copy fixes who is called: an observer removed during the round is still called in it,
    // and one added waits for the next report.
    const auto copy = m_zoppObservers;
    for (const auto& r : copy)
        if (r.callback)
            r.callback(zopp, state);
}

void KYTHardwareConnector::reportSensorState(const KYTSensorConnectionPtr& connection, qint64 state)
{
    const auto copy = m_sensorObservers;
    for (const auto& r : copy)
        if (r.callback)
            r.callback(connection, state);
}

void KYTHardwareConnector::broadcastDistress(const KYTSensorConnectionPtr& connection)
{
    const auto copy = m_distressObservers;
    for (const auto& r : copy)
        if (r.callback)
            r.callback(connection);
}
