#include "ZentoReaderLink.h"

#include "ZentoUsbManager.h"

bool ZentoReaderLink::startMonitoring()
{
    return ZentoUsbManager::shared().startMonitoring();
}

void ZentoReaderLink::addConnectionObserver(std::function<void(const QString&, int)> block)
{
    ZentoUsbManager::shared().addConnectionObserver(
        this, [block](const ReaderPtr& reader, ZentoUsbReaderState state) {
            if (!block)
                return;
            // The device path tells the teacher (and the log reader) which reader it was.
            const QString name = reader ? QString::fromLocal8Bit(reader->devicePath()) : QString();
            block(name, int(state));
        });
}
