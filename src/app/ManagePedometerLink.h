/*
 * Adapts the pedometer set-up view to the interface the shell uses, forwarding to one view held by
 * value.
 */
#pragma once

#include "ManagePedometerView.h"
#include "PedometerSetupLink.h"
#include "PedometerUpdateWindowSheet.h"

// The set-up tab's controller as the shell holds it for the whole run.
class ManagePedometerLink final : public PedometerSetupLink {
public:
    // The sheet factory is set here, before a caller can reach the view.
    ManagePedometerLink() { m_view.setUpdateSheetFactory(PedometerUpdateWindowSheet::factory()); }

    ManagePedometerView& managePedometerView() { return m_view; }

    QWidget* view() override { return m_view.view(); }
    void setDistress(qint64 deviceId, qint64 userId, const KYTSensorConnectionPtr& connection) override
    {
        m_view.setDistress(deviceId, userId, connection);
    }
    // Any non-zero mode counts as distress.
    bool distressMode() const override { return m_view.distressMode() != 0; }
    void clearDistress() override { m_view.setDistressMode(0); }

private:
    ManagePedometerView m_view;
};
