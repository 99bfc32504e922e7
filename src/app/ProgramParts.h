#pragma once

#include "DateRangeDialogLink.h"
#include "GatewayHubLink.h"
#include "ReportsTabLink.h"
#include "ManageClassesLink.h"
#include "ManagePedometerLink.h"
#include "RostersTreeLink.h"
#include "ShellParts.h"
#include "UploadDataLink.h"
#include "ZentoReaderLink.h"

class AppDelegate;

// The parts the program runs with; a part not yet built here keeps the shell's stand-in.
class ProgramParts {
public:
    ShellParts parts();
    // The parts that ask the delegate back.
    void attach(AppDelegate& appDelegate);

    GatewayHubLink hub;
    ZentoReaderLink usbReaders;
    RostersTreeLink tree;
    UploadDataLink upload;
    ReportsTabLink reports;
    DateRangeDialogLink dateRange;
    ManageClassesLink classSetup{tree.controller()};
    ManagePedometerLink pedometerSetup;
};
