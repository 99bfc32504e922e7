/*
 * Forwards a radio's mode changes to the current backend; without one nothing happens, and neither
 * the success nor the failure callback runs.
 */
#include "ZoppRadio.h"

#include "KYTHardwareConnector.h"

void ZoppRadio::configureRadioWithMode(int mode, KYTHubBackend::RadioSuccess onSuccess,
                                       KYTHubBackend::RadioFailure onFailure)
{
    if (auto* backend = KYTHardwareConnector::sharedConnector().backend())
        backend->configureRadio(shared_from_this(), mode, std::move(onSuccess), std::move(onFailure));
}

void ZoppRadio::changeRadioFirmwareMode(int mode)
{
    if (auto* backend = KYTHardwareConnector::sharedConnector().backend())
        backend->changeRadioFirmwareMode(shared_from_this(), mode);
}
