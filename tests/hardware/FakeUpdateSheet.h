/*
 * Stands in for the update window by storing what it is given and counting what is asked of it,
 * without drawing anything. Code under test drives it through the PedometerUpdateSheet interface,
 * and the test reads the public fields. A test ends the window with finish, which passes the
 * outcome to the stored close callback.
 */
#pragma once

#include "PedometerUpdateSheet.h"

#include "KYTPedometerConnection.h"

// The update window as a recording stand-in: it is shown and closed by the test.
class FakeUpdateSheet final : public PedometerUpdateSheet {
public:
    explicit FakeUpdateSheet(bool firmware) : firmware(firmware) {}
    bool hasCurrentFirmware() const override { return firmware; }
    void startUP() override
    {
        ++resets;
        distressMode = false;
    }
    void useCurrentFirmware() override { ++firmwareGiven; }
    void setConnection(const KYTPedometerConnectionPtr& c) override { connection = c; }
    void setDistressMode(bool on) override { distressMode = on; }
    void setDistressConnection(const KYTSensorConnectionPtr& c) override { distressConnection = c; }
    void setOnCloseWindow(OnClose c) override { onClose = std::move(c); }
    void showAsSheet() override
    {
        ++shown;
        visible = true;
    }
    bool isVisible() const override { return visible; }
    void closeWindow() override
    {
        // A close counts only while the window is visible, so repeated calls are not counted.
        if (visible)
            ++closedByProgram;
        visible = false;
    }
    // The window's own close, as the user ends it.
    void finish(const KYTPedometerConnectionPtr& c, bool success, bool attempted)
    {
        // Cleared before the callback runs, so a closeWindow call made from inside it is not
        // counted.
        visible = false;
        if (onClose)
            onClose(c, success, attempted);
    }

    bool firmware;
    int resets = 0;
    int firmwareGiven = 0;
    int shown = 0;
    int closedByProgram = 0;
    bool visible = false;
    bool distressMode = false;
    KYTPedometerConnectionPtr connection;
    KYTSensorConnectionPtr distressConnection;
    OnClose onClose;
};
