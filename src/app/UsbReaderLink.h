#pragma once

#include <QString>

#include <functional>

// What the shell asks of the USB reader manager. Until it is linked in, monitoring starts and
// no reader is ever seen.
class UsbReaderLink {
public:
    virtual ~UsbReaderLink() = default;
    virtual bool startMonitoring() { return true; }
    // `state` is 0 when a reader was attached and 1 when it was removed.
    virtual void addConnectionObserver(std::function<void(const QString& reader, int state)> block)
    {
        (void)block;
    }
};
