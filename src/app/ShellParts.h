#pragma once

#include "ClassSetupTabLink.h"
#include "ClassTreeLink.h"
#include "DateRangeLink.h"
#include "HubLink.h"
#include "PedometerSetupLink.h"
#include "ReportsLink.h"
#include "UploadTabLink.h"
#include "UsbReaderLink.h"

// The parts that start-up drives. A part left empty is a stand-in that does nothing, so the
// start-up order stays the same whether or not the part is linked in.
struct ShellParts {
    HubLink* hub = nullptr;
    UsbReaderLink* usbReaders = nullptr;
    ReportsLink* reports = nullptr;
    DateRangeLink* dateRange = nullptr;
    UploadTabLink* upload = nullptr;
    PedometerSetupLink* pedometerSetup = nullptr;
    ClassTreeLink* tree = nullptr;
    ClassSetupTabLink* classSetup = nullptr;
};
