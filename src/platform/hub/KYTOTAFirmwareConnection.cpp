/*
 * Relays in both directions: the link command goes to the installed backend, and the backend's
 * reports go to the ANT-FS delegate. A call whose receiver is absent is dropped.
 */
#include "KYTOTAFirmwareConnection.h"

#include "KYTHardwareConnector.h"
#include "KYTHubBackend.h"

KYTOTAFirmwareConnectionPtr KYTOTAFirmwareConnection::self()
{
    // The shared pointer comes back as the base type, hence the cast. A shared_ptr must already
    // own the object, or shared_from_this throws.
    return std::static_pointer_cast<KYTOTAFirmwareConnection>(shared_from_this());
}

void KYTOTAFirmwareConnection::issueLinkCommand()
{
    if (auto* backend = KYTHardwareConnector::sharedConnector().backend())
        backend->issueLinkCommand(self());
}

void KYTOTAFirmwareConnection::reportState(qint64 state)
{
    if (auto delegate = antFsDelegate())
        delegate->antFSConnectionDidChangeState(self(), state);
}

void KYTOTAFirmwareConnection::reportProgress(double progress)
{
    if (auto delegate = antFsDelegate())
        delegate->antFSConnectionUploadProgress(self(), progress);
}

void KYTOTAFirmwareConnection::reportResponse(qint64 response)
{
    if (auto delegate = antFsDelegate())
        delegate->antFSConnectionDidReceiveResponse(self(), response);
}
