#pragma once

class QWidget;

// The "Pedometer Setup" tab's view. Until the tab is linked in, it has none.
class PedometerSetupLink {
public:
    virtual ~PedometerSetupLink() = default;
    virtual QWidget* view() { return nullptr; }
};
