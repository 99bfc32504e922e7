/*
 * Plugs a simulated reader in and out and checks what ZentoReaderLink tells its observer. The
 * manager takes over the backend, so the raw pointer bus is kept to work it, and the test advances
 * the scheduler after each change.
 */
#include "SimulatedHidBackend.h"
#include "TestEnvironment.h"
#include "ZentoReaderLink.h"
#include "ZentoUsbManager.h"

#include <QtTest>

// The start-up's view of the USB readers: each reader is named by its device path.
class ZentoReaderLinkTest : public QObject {
    Q_OBJECT
private slots:
    void readersAreNamedByTheirDevicePath()
    {
        TestEnvironment env;
        auto backend = std::make_unique<SimulatedHidBackend>();
        SimulatedHidBackend* bus = backend.get();
        ZentoUsbManager usb(std::move(backend));
        ZentoUsbManager::setShared(&usb);
        QStringList seen;
        {
            // Lives in its own block so that it is gone before the shared manager is reset.
            ZentoReaderLink link;
            link.addConnectionObserver([&](const QString& reader, int state) {
                seen << QStringLiteral("%1 %2").arg(reader, QString::number(state));
            });
            QVERIFY(link.startMonitoring());
            bus->plug("/dev/hidraw3");
            env.scheduler.advanceSeconds(3);
            bus->unplug("/dev/hidraw3");
            env.scheduler.advanceSeconds(3);
        }
        ZentoUsbManager::setShared(nullptr);
        // Plugging in gives state 0 and unplugging state 1, with one notice for each.
        QCOMPARE(seen, (QStringList{QStringLiteral("/dev/hidraw3 0"), QStringLiteral("/dev/hidraw3 1")}));
    }
};

QTEST_GUILESS_MAIN(ZentoReaderLinkTest)
#include "tst_zentoreaderlink.moc"
