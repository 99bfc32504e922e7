/*
 * Callbacks through which an over-the-air connection passes on its state, upload progress and
 * responses. The connection holds its delegate weakly, so someone else must keep it alive for
 * calls to arrive.
 */
#pragma once

#include "KYTTypes.h"

// Told of an over-the-air upload's progress by the framework.
class KYTAntfsDelegate {
public:
    virtual ~KYTAntfsDelegate() = default;
    virtual void antFSConnectionDidChangeState(const KYTOTAFirmwareConnectionPtr& connection,
                                               qint64 state) = 0;
    virtual void antFSConnectionUploadProgress(const KYTOTAFirmwareConnectionPtr& connection,
                                               double progress) = 0;
    virtual void antFSConnectionDidReceiveResponse(const KYTOTAFirmwareConnectionPtr& connection,
                                                   qint64 response) = 0;
};
