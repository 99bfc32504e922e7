#pragma once

#include "KYTTypes.h"

// The hub firmware updater as the hub manager opens and closes it. The plain class is the
// stand-in used until the updater is assigned: it opens nothing.
class HubFirmwareUpdater {
public:
    virtual ~HubFirmwareUpdater() = default;
    virtual void alertForUpgradeNeededZopp(const ZoppPtr& zopp) { (void)zopp; }
    virtual void closeFirmwareUpdateWindowForZopp(const ZoppPtr& zopp) { (void)zopp; }
};
