/*
 * Decides whether a firmware archive is usable and runs the one updater sheet from opening to
 * close. A hub that needs firmware gets a sheet only while m_updaterWVC is empty; that pointer is
 * cleared when the sheet ends or a delayed close takes effect, which frees the place for the next
 * hub. When the hub leaves, the stage its update has reached sets how long the sheet stays. The
 * callbacks hold the updater weakly, so none of them keeps it alive.
 */
#include "QuenzoHubUpdater.h"

#include "AlertPresenter.h"
#include "FirmwareResources.h"
#include "KYTFirmwareBundle.h"
#include "QuenzoHubUpdaterWindowController.h"
#include "Scheduler.h"
#include "Strings.h"
#include "SystemLog.h"
#include "Zopp.h"

#include <QFileInfo>
#include <QVersionNumber>

const QString QuenzoHubUpdater::kMinimumVersion = QStringLiteral("5.4.34");

QuenzoHubUpdater::QuenzoHubUpdater() = default;

QuenzoHubUpdater::~QuenzoHubUpdater()
{
    if (m_updaterWVC)
        m_updaterWVC->close();
}

std::shared_ptr<KYTFirmwareBundle> QuenzoHubUpdater::usableBundle(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto bundle = KYTFirmwareBundle::initWithZipFile(path);
    if (!bundle)
        return nullptr;
    const QVersionNumber version = QVersionNumber::fromString(bundle->version());
    // Versions compare number by number, so 5.4.4 is older than 5.4.34 and 5.10.0 is newer, where
    // a text comparison would put both the other way round. Text that does not start with a number
    // gives a null version and is refused too.
    if (version.isNull() || version < QVersionNumber::fromString(kMinimumVersion)) {
        SystemLog::write(QStringLiteral("Hub firmware %1 refused: version \"%2\" is older than %3")
                             .arg(path, bundle->version(), kMinimumVersion));
        return nullptr;
    }
    return bundle;
}

std::shared_ptr<KYTFirmwareBundle> QuenzoHubUpdater::minimumVersionZoppFirmwareBundle()
{
    return usableBundle(FirmwareResources::hubArchivePath());
}

void QuenzoHubUpdater::alertForUpgradeNeededZopp(const ZoppPtr& zopp)
{
    // While an updater is kept, a further request, from this hub or another, is dropped without a
    // message and not queued.
    if (!zopp || m_updaterWVC)
        return;
    auto bundle = minimumVersionZoppFirmwareBundle();
    if (!bundle) {
        SystemLog::write(QStringLiteral("CANT FIND FIRMWARE BUNDLE"));
        // No hidden updater is kept, so a hub that comes later still gets its sheet; the user
        // hears once per hub and run why nothing can be done.
        const QString key = zopp->macAddress();
        if (m_toldUnavailable.contains(key))
            return;
        m_toldUnavailable.insert(key);
        Alert alert;
        alert.style = AlertStyle::Warning;
        alert.messageText = Strings::localized(QStringLiteral("HUB_FIRMWARE_NOT_AVAILABLE"));
        alert.informativeText = Strings::localized(QStringLiteral("HUB_FIRMWARE_NOT_AVAILABLE_INFO"))
                                    .arg(zopp->name(), FirmwareResources::hubArchivePath());
        alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
        AlertPresenter::shared().beginSheet(alert, {});
        return;
    }
    auto updater = QuenzoHubUpdaterWindowController::create();
    // Stored before the sheet begins, so the end callback finds the updater it compares with.
    m_updaterWVC = updater;
    updater->setZoppObj(zopp);
    updater->setFwBundleToUse(bundle);
    std::weak_ptr<int> alive = m_alive;
    std::weak_ptr<QuenzoHubUpdaterWindowController> weak = updater;
    updater->beginSheet([this, alive, weak](int) {
        if (alive.expired())
            return;
        // A late end of an old sheet must not clear an updater that has since replaced it.
        if (m_updaterWVC && m_updaterWVC == weak.lock())
            m_updaterWVC.reset();
    });
}

void QuenzoHubUpdater::closeFirmwareUpdateWindowForZopp(const ZoppPtr& zopp)
{
    auto updater = m_updaterWVC;
    if (!updater)
        return;
    // Another hub leaving is no reason to take this hub's update away.
    if (!updater->hasLostZopp() && updater->zoppObj() != zopp) {
        SystemLog::write(QStringLiteral("Hub %1 left; the firmware update of another hub stays open")
                             .arg(zopp ? zopp->macAddress() : QStringLiteral("(none)")));
        return;
    }
    if (updater->stateIsFinished()) {
        closeLater(updater, kFinishedCloseDelay);
    } else if (updater->isFinishing()) {
        // The hub restarts at the end of its update: the success is shown before the close. Should
        // a failure come instead, the hub is gone with its update unfinished.
        std::weak_ptr<QuenzoHubUpdaterWindowController> weak = updater;
        updater->whenFinishingEnds([this, weak](bool finished) {
            if (auto u = weak.lock())
                closeLater(u, finished ? kFinishedCloseDelay : kCloseDelay);
        });
    } else {
        closeLater(updater, kCloseDelay);
    }
}

void QuenzoHubUpdater::closeLater(const std::shared_ptr<QuenzoHubUpdaterWindowController>& updater,
                                  double delay)
{
    std::weak_ptr<int> alive = m_alive;
    std::weak_ptr<QuenzoHubUpdaterWindowController> weak = updater;
    Scheduler::shared().after(seconds(delay), [this, alive, weak] {
        auto u = weak.lock();
        // During the delay the sheet may have ended, or another hub's updater may have taken its
        // place, so the close goes ahead only for the updater it was set for, while that one is
        // still current and its sheet attached.
        if (alive.expired() || !u || u != m_updaterWVC || !u->isSheetAttached())
            return;
        u->close();
        m_updaterWVC.reset();
    });
}
