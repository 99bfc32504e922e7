#pragma once

#include "PedometerUpdateSheet.h"
#include "PedometerUpdateWindow.h"

// The set-up screen's update window over the program's over-the-air update window. The window
// is made on first use (its making loads and resets it), so asking for the firmware image alone
// makes none.
class PedometerUpdateWindowSheet final : public PedometerUpdateSheet {
public:
    static PedometerUpdateSheetFactory factory();

    bool hasCurrentFirmware() const override;
    void startUP() override;
    void useCurrentFirmware() override;
    void setConnection(const KYTPedometerConnectionPtr& connection) override;
    void setDistressMode(bool on) override;
    void setDistressConnection(const KYTSensorConnectionPtr& connection) override;
    void setOnCloseWindow(OnClose onClose) override;
    void showAsSheet() override;
    bool isVisible() const override;
    void closeWindow() override;

    PedometerUpdateWindow* window() const { return m_window.get(); }

private:
    PedometerUpdateWindow& made();

    std::shared_ptr<PedometerUpdateWindow> m_window;
};
