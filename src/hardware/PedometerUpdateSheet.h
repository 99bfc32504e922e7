#pragma once

#include "KYTTypes.h"

#include <functional>
#include <memory>

// The over-the-air firmware update window as the set-up screen opens it: made once, reset for
// each offer, then given the firmware image and the pedometer, and shown as a sheet. It tells
// its close with the connection it worked on (or none), whether the update succeeded and whether
// one was attempted.
class PedometerUpdateSheet {
public:
    using OnClose = std::function<void(const KYTPedometerConnectionPtr& connection, bool success, bool attempted)>;

    virtual ~PedometerUpdateSheet() = default;

    // Whether the program holds a pedometer firmware image; without one no update can be offered.
    virtual bool hasCurrentFirmware() const = 0;
    // Resets the window for a new offer (its distress mode included).
    virtual void startUP() = 0;
    // Gives the window the program's firmware image.
    virtual void useCurrentFirmware() = 0;
    virtual void setConnection(const KYTPedometerConnectionPtr& connection) = 0;
    virtual void setDistressMode(bool on) = 0;
    virtual void setDistressConnection(const KYTSensorConnectionPtr& connection) = 0;
    virtual void setOnCloseWindow(OnClose onClose) = 0;
    virtual void showAsSheet() = 0;
    virtual bool isVisible() const = 0;
    // Closes the window through its own teardown (timers stopped, observers removed), without
    // its close callback.
    virtual void closeWindow() = 0;
};

using PedometerUpdateSheetFactory = std::function<std::unique_ptr<PedometerUpdateSheet>()>;
