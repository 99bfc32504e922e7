/*
 * Holds the connection weakly and copies its device number at construction, so the number stays
 * readable after the connection is gone.
 */
#include "FoundPedometer.h"

FoundPedometer::FoundPedometer(const KYTPedometerConnectionPtr& connection)
    : m_connection(connection)
    , m_deviceNumber(connection ? connection->deviceNumber() : 0)
{
}

KYTPedometerDataPtr FoundPedometer::data() const
{
    const KYTPedometerConnectionPtr live = m_connection.lock();
    return live ? std::dynamic_pointer_cast<KYTPedometerData>(live->getData()) : nullptr;
}
