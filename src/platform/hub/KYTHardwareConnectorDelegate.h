#pragma once

// The connector's delegate. Every operation is optional and the program implements none;
// the type exists so the manager can be named as the delegate.
class KYTHardwareConnectorDelegate {
public:
    virtual ~KYTHardwareConnectorDelegate() = default;
};
