/*
 * Passes a flush on to the installed backend for the owning connection; without a backend nothing
 * happens.
 */
#include "KYTCommandQueue.h"

#include "KYTHardwareConnector.h"
#include "KYTHubBackend.h"
#include "KYTPedometerConnection.h"

void KYTCommandQueue::flush()
{
    if (auto* backend = KYTHardwareConnector::sharedConnector().backend())
        backend->flushCommandQueue(m_owner.self());
}
