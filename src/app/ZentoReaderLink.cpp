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
            const QString name =
                QStringLiteral("<Reader: 0x%1>").arg(quintptr(reader.get()), 0, 16);
            block(name, int(state));
        });
}
