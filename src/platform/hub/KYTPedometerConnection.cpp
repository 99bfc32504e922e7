/*
 * Sends commands out through the installed backend and hands incoming packets to the delegate, if
 * it is still alive.
 */
#include "KYTPedometerConnection.h"

#include "KYTHardwareConnector.h"
#include "KYTHubBackend.h"
#include "KYTSensorConnectionDelegate.h"

// The queue only stores the reference, so it can take the connection while it is being built;
// self() works only once a shared_ptr owns it.
KYTPedometerConnection::KYTPedometerConnection() : m_queue(*this)
{
    m_type = KYTSensorTypePedometer;
}

KYTPedometerConnectionPtr KYTPedometerConnection::self()
{
    return std::static_pointer_cast<KYTPedometerConnection>(shared_from_this());
}

void KYTPedometerConnection::sendCommand(const QString& key, const KYTCommandValues& values,
                                         const KYTSensorCommandSettings& settings,
                                         KYTCommandCompletion completion)
{
    if (auto* backend = KYTHardwareConnector::sharedConnector().backend())
        backend->sendCommand(self(), key, values, settings, std::move(completion));
}

void KYTPedometerConnection::deliverData(const KYTPedometerDataPtr& packet)
{
    // Locking keeps the delegate alive for the whole call.
    if (auto delegate = m_delegate.lock())
        delegate->connection(self(), packet);
}
