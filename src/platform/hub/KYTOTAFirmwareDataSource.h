#pragma once

#include "KYTSUFFile.h"
#include "KYTTypes.h"

// Asked by the framework for what an over-the-air upload sends.
class KYTOTAFirmwareDataSource {
public:
    virtual ~KYTOTAFirmwareDataSource() = default;
    virtual qint64 filesAvailableForUpload() = 0;
    virtual std::optional<KYTSUFFile> sufForFirmwareType(qint64 firmwareType,
                                                         const KYTOTAFirmwareConnectionPtr& connection) = 0;
    virtual quint8 firmwareUploadRetryAttempts() = 0;
};
