#pragma once

#include <functional>

// What the shell asks of the hub manager. Until the hub side is linked in, nothing happens.
class HubLink {
public:
    virtual ~HubLink() = default;
    // Creates the hub manager on first use, so the hub side is live before any database opens.
    virtual void sharedManager() {}
    // The callback is told the number of paired hubs whenever it changes.
    virtual void addPairedZoppObserver(std::function<void(int hubCount)> callback) { (void)callback; }
    virtual void ResetRadioNormal() {}
    virtual void ResetRadioUpdate() {}
};
