/*
 * Takes hubs from their first report to their departure. Connector reports arrive through
 * observers set at start; a hub that passes the version, vendor and hardware tests is
 * white-listed, and its control session leads to encryption being switched off, radio 1 and then
 * radio 0 being configured, and its channel values being compared. Matching values pair the hub,
 * while a BLE radio or a mismatch sends new settings behind an alert and leaves it unpaired. Alert
 * timers carry a generation number, so a late one cannot touch a newer alert. Pairing changes end
 * in notifyPairedZoppObservers(), which may also ask hubs for control sessions.
 */
#include "GatewayManager.h"

#include "DesktopNotifications.h"
#include "GatewayHost.h"
#include "HubFirmwareUpdater.h"
#include "IdleSleepInhibitor.h"
#include "KYTConnectorSettings.h"
#include "KYTHardwareConnector.h"
#include "KYTLogEvents.h"
#include "KYTSensorFilter.h"
#include "KytConstants.h"
#include "Scheduler.h"
#include "Strings.h"
#include "SystemLog.h"
#include "VarnixLogger.h"
#include "Zopp.h"
#include "ZoppRadio.h"

#include <algorithm>


namespace {

// Recursive: a call that reaches sharedManager() while the instance is being made gets it.
std::recursive_mutex g_instanceLock;
// Returns the slot itself, not a copy, so sharedManager() can fill it and resetShared() can swap
// it empty. Both hold g_instanceLock meanwhile, because the static's own guard covers just its
// creation.
std::shared_ptr<GatewayManager>& instance()
{
    static std::shared_ptr<GatewayManager> manager;
    return manager;
}

// Made on first use and kept until the program ends, so host() has something to refer to when no
// host is assigned.
GatewayHost& standInHost()
{
    static GatewayHost host;
    return host;
}

HubFirmwareUpdater& standInUpdater()
{
    static HubFirmwareUpdater updater;
    return updater;
}

void localLog(const QString& line, const QString& function = QString())
{
    VarnixLogger::common().localLog(line, function);
}

// Version texts compare as the platform's numeric comparison does: runs of digits by value,
// so 5.4.100 orders after 5.4.34.
int compareVersions(const QString& a, const QString& b)
{
    // The two positions advance separately because equal numbers can differ in length: 5.04 and
    // 5.4 compare equal.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Leading zeros do not change a number's value.
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            // Stops at one digit, so "000" becomes "0" and not an empty run.
            while (runA.size() > 1 && runA.front() == QLatin1Char('0'))
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == QLatin1Char('0'))
                runB = runB.mid(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text. For 5.4.100 against 5.4.34 the runs 5 and 4 tie, then three digits
            // against two give 1. Nothing is converted to an integer, so a very long run cannot
            // overflow.
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            const int order = runA.compare(runB);
            if (order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything up to here was equal, so the text with something left over orders later: 5.4
    // comes before 5.4.0.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Matched as exact text, not by value. A hub reporting it fails each firmware test below.
const QString kNoVersion = QStringLiteral("0.0.0");
const QString kMinimumFirmware = QStringLiteral("5.4.34");
const QString kRadioSetupFirmware = QStringLiteral("5.4.25");
const QString kVersionedFirmware = QStringLiteral("1.1.1");
const QString kSettingsUpdatedText = QStringLiteral("Quenzo HUB\u2122 settings updated.");
// A settings alert whose hub never restarts would block every later set-up.
constexpr double kSettingsAlertWatchdog = 60.0;

} // namespace

GatewayManager& GatewayManager::sharedManager()
{
    // Covers the test and the creation together, so two threads cannot each make a manager.
    std::lock_guard<std::recursive_mutex> hold(g_instanceLock);
    auto& manager = instance();
    if (!manager) {
        // Stored before initManager() runs: shared_from_this() needs an owning shared_ptr, and a
        // nested sharedManager() call must find this instance instead of making a second one.
        manager.reset(new GatewayManager());
        manager->initManager();
    }
    return *manager;
}

void GatewayManager::resetShared()
{
    // Declared outside the inner block so that this reference is released at the end of the
    // function, when g_instanceLock is no longer held.
    std::shared_ptr<GatewayManager> gone;
    {
        std::lock_guard<std::recursive_mutex> hold(g_instanceLock);
        gone.swap(instance());
    }
    // The repeating timer and the connector's registrations do not end with the manager. Their
    // weak pointers would turn late calls into nothing, but the entries themselves would stay.
    if (gone && gone->m_purgeTimer)
        Scheduler::shared().cancel(gone->m_purgeTimer);
    if (gone) {
        auto& connector = KYTHardwareConnector::sharedConnector();
        connector.removeZoppStateChangeObserver(gone.get());
        connector.removeSensorStateChangeObserver(gone.get());
    }
}

GatewayManager::GatewayManager() = default;
GatewayManager::~GatewayManager() = default;

void GatewayManager::initManager()
{
    // Neither the display nor the system may fall asleep from idleness while pedometers are
    // read; the request is held for the whole run.
    m_appNapActivity = IdleSleepInhibitor::shared().inhibitIdleSleep(
        QStringLiteral("Collecting Pedometer Data"));
    m_noVersionCounter = 0;
    // Clears notices more than 300 seconds old at start; younger ones stay.
    removeUserNotificationsOlderThen(300.0);
    KYTLogEvents::sharedLogger().setLoggingMask(63);
    auto& connector = gatewayConection();
    connector.startMonitoringServices(KYTMonitoringServices);
    connector.setDelegate(shared_from_this());
    KYTConnectorSettings::sharedSettings().setUsbAutoConnectionSetupEnabled(false, false);
    connector.setSensorFilterWhiteList({KYTSensorFilter::initWithDeviceType(KYTSensorTypePedometer),
                                        KYTSensorFilter::initWithDeviceType(KYTSensorTypeFilter129),
                                        KYTSensorFilter::initWithDeviceType(KYTSensorTypeFilter128)});
    // Comes after the delegate and the sensor filters are set, so both are in place when the
    // observers are registered.
    setupConnectionToGateway();
    if (!connector.backendKind().isEmpty())
        localLog(QStringLiteral("Hub backend: %1 hub").arg(connector.backendKind()));
}

void GatewayManager::setupConnectionToGateway()
{
    // The timer and both observers hold the manager weakly, so a stored callback does not keep it
    // alive.
    std::weak_ptr<GatewayManager> weak = shared_from_this();
    // Repeats every 1.5 seconds; the id is kept because resetShared() needs it to cancel the
    // timer.
    m_purgeTimer = Scheduler::shared().timer(
        seconds(1.5),
        [weak] {
            if (auto self = weak.lock())
                self->updateInvalidPedometers();
        },
        true);
    auto& connector = gatewayConection();
    // Here `this` is the key under which resetShared() removes the registration; the callback
    // reaches the manager through the weak pointer.
    connector.addZoppStateChangeObserver(this, [weak](const ZoppPtr& zopp, qint64 state) {
        if (auto self = weak.lock())
            self->zoppStateChanged(zopp, state);
    });
    connector.addSensorStateChangeObserver(this, [weak](const KYTSensorConnectionPtr& sensor,
                                                        qint64 state) {
        if (auto self = weak.lock())
            self->sensorStateChanged(sensor, state);
    });
}

void GatewayManager::setHost(GatewayHost* host)
{
    m_host = host;
}

GatewayHost& GatewayManager::host() const
{
    // The raw pointer is used as it is, so an assigned host must stay alive until it is replaced
    // or set back to nullptr.
    return m_host ? *m_host : standInHost();
}

void GatewayManager::setFirmwareUpdater(HubFirmwareUpdater* updater)
{
    m_updater = updater;
}

HubFirmwareUpdater& GatewayManager::firmwareUpdater() const
{
    return m_updater ? *m_updater : standInUpdater();
}

KYTHardwareConnector& GatewayManager::gatewayConection() const
{
    return KYTHardwareConnector::sharedConnector();
}

QList<ZoppPtr> GatewayManager::allZopps() const
{
    // The list is copied under the lock, so a caller can walk its copy while hubs come and go.
    std::lock_guard<std::mutex> hold(m_allZoppsLock);
    return m_allZopps;
}

QString GatewayManager::networkName() const
{
    const QString name = gatewayConection().networkName();
    return name.isEmpty() ? QStringLiteral("<none>") : name;
}

QString GatewayManager::hubBackendKind() const
{
    return gatewayConection().backendKind();
}

// --- Hub and sensor reports ------------------------------------------------------------------

void GatewayManager::zoppStateChanged(const ZoppPtr& zopp, qint64 state)
{
    if (!zopp)
        return;
    SystemLog::write(QStringLiteral("FW: %1 N: %2 S: %3").arg(zopp->debugDescription(), zopp->name(), QString::number(state)));
    SystemLog::write(QStringLiteral("FW: VN: %1 V: %2").arg(zopp->vendorName(), zopp->firmwareVersion()));
    SystemLog::write(QStringLiteral("FW: OM: %1 APR: %2").arg(zopp->operatingMode()).arg(zopp->totalANTPacketsReceived()));
    SystemLog::write(QStringLiteral("FW: C: %1 H: %2").arg(uint(zopp->connectionInfo())).arg(zopp->hardwareType()));

    // Fails for versions below 1.1.1 and for 0.0.0. Each case of the switch returns, so the code
    // after this block sees just the hubs that failed here.
    if (isZoppFirmwareGreaterOrEqual(zopp, kVersionedFirmware)) {
        SystemLog::write(QStringLiteral("name %1 - FirmwareGreaterOrEqual = 1").arg(zopp->vendorName()));
        switch (state) {
        case KYTZoppStateConnected: {
            const QString vendor = zopp->vendorName();
            // A vendor text that is present but empty passes; a null one does not.
            const bool vendorPasses = vendor == QLatin1String("QuenzoSport")
                || (!vendor.isNull() && vendor.isEmpty());
            const bool typePasses = zopp->hardwareType() == 2 || zopp->hardwareType() == 5;
            if (!vendorPasses || !typePasses)
                return;
            SystemLog::write(QStringLiteral("Firmware = %1 vs %2").arg(zopp->firmwareVersion(), kMinimumFirmware));
            // 5.4.100 passes this test; 5.4.9 gets the update alert and is not added.
            if (isZoppFirmwareGreaterOrEqual(zopp, kMinimumFirmware)) {
                zopp->enterBasetationMode();
                addNewZoppToManager(zopp);
            } else {
                SystemLog::write(QStringLiteral("NEEDS UPDATE FW"));
                firmwareUpdater().alertForUpgradeNeededZopp(zopp);
            }
            return;
        }
        case KYTZoppStateGone:
            // Comes first because didStartCommandControlForZopp() ends the session of a hub
            // without a delegate instead of setting it up.
            zopp->setDelegate(nullptr);
            notifyPairedZoppObservers();
            firmwareUpdater().closeFirmwareUpdateWindowForZopp(zopp);
            // For the hub named in the open settings alert, leaving is taken as the sign that the
            // update worked, so the alert moves on to its closing text.
            closeUpdateRadioConfigWindowForZopp(zopp);
            removeZopp(zopp);
            return;
        case KYTZoppStateDistress:
            SystemLog::write(QStringLiteral("DISTRESS"));
            firmwareUpdater().alertForUpgradeNeededZopp(zopp);
            return;
        default:
            return;
        }
    }

    // Without a usable version: every third such report, from whichever hub, is looked at.
    localLog(QStringLiteral("HUB with no version found."));
    SystemLog::write(QStringLiteral("Read Attempt: %1").arg(m_noVersionCounter));
    // The first two reports raise the counter to 1 and 2 and stop here. The third finds 2, is
    // examined, and puts the counter back to 0 whether or not an alert results.
    if (m_noVersionCounter < 2) {
        ++m_noVersionCounter;
        return;
    }
    if (zopp->firmwareVersion() == kNoVersion && zopp->hardwareType() == 0) {
        SystemLog::write(QStringLiteral("DISTRESS BAD INFO: S:%1").arg(state));
        firmwareUpdater().alertForUpgradeNeededZopp(zopp);
    }
    m_noVersionCounter = 0;
}

void GatewayManager::sensorStateChanged(const KYTSensorConnectionPtr& sensor, qint64 state)
{
    if (!sensor || sensor->typeOfSensor() != KYTSensorTypePedometer)
        return;
    // The reported type does not guarantee the class, so a failed cast drops the report.
    auto pedometer = std::dynamic_pointer_cast<KYTPedometerConnection>(sensor);
    if (!pedometer)
        return;
    if (state == KYTSensorStateAdded) {
        purgeInactivePedometers();
        // Connections are compared by pointer, so a repeated Added report for one already listed
        // changes nothing.
        if (!m_pedometers.contains(pedometer)) {
            pedometer->setDelegate(shared_from_this());
            m_pedometers.append(pedometer);
        }
    } else if (state == KYTSensorStateRemoved) {
        m_pedometers.removeAll(pedometer);
    }
}

// --- Acceptance and white list ---------------------------------------------------------------

bool GatewayManager::hasTwoRadiosAndChannels(const ZoppPtr& zopp)
{
    // Null gives false, so callers may pass an unchecked hub. A true result is what makes indexes
    // 0 and 1 valid in the radio and channel lists.
    return zopp && zopp->radios().size() >= 2 && zopp->antChanArr().size() >= 2;
}

void GatewayManager::addNewZoppToManager(const ZoppPtr& zopp)
{
    if (!zopp || (zopp->hardwareType() != 2 && zopp->hardwareType() != 5))
        return;
    // The set-up and the radio resets address both radios and both channel values.
    if (!hasTwoRadiosAndChannels(zopp)) {
        localLog(QStringLiteral("ZOPP(%1) refused: it reports %2 radios and %3 RF channel values, "
                                "two of each are needed")
                     .arg(zopp->name(), QString::number(zopp->radios().size()),
                          QString::number(zopp->antChanArr().size())));
        return;
    }
    // A hub that is already listed is not added twice, but it still goes on to addToWhiteList().
    if (!m_allZopps.contains(zopp))
        m_allZopps.append(zopp);
    addToWhiteList(zopp);
}

void GatewayManager::addToWhiteList(const ZoppPtr& zopp)
{
    if (!zopp)
        return;
    // A paired hub keeps its delegate and white-list entry as they are; just the log line below
    // runs for it.
    if (!m_pairedZopps.contains(zopp)) {
        zopp->setDelegate(shared_from_this());
        gatewayConection().insertIntoZoppWhitelist(zopp);
        // The simulated backend needs no trust rule; a backend for real network hubs must
        // open a session with a network hub only after the user has confirmed that hub.
        if (!isUSBZopp(zopp) && zopp->ConnectionStatus() == QLatin1String("Available"))
            zopp->openControlSession();
    }
    localLog(QStringLiteral("Adding HUB to Whitelist"));
}

void GatewayManager::removeZopp(const ZoppPtr& zopp)
{
    {
        // Released before the notice and the observers, since they run other code that may call
        // allZopps(), and this mutex is not recursive.
        std::lock_guard<std::mutex> hold(m_allZoppsLock);
        m_allZopps.removeAll(zopp);
    }
    if (m_pairedZopps.contains(zopp)) {
        // Taken out before the observers are told, so their count no longer includes it. A hub
        // that never became paired leaves without a desktop notice.
        m_pairedZopps.removeAll(zopp);
        sendLocalNotificationForDisconnectZopp(zopp);
    }
    notifyPairedZoppObservers();
}

void GatewayManager::removeFromWhiteList(const ZoppPtr& zopp)
{
    if (!zopp)
        return;
    // Done for an unpaired hub as well; the steps below apply to paired hubs.
    gatewayConection().removeFromZoppWhiteList(zopp);
    if (m_pairedZopps.contains(zopp)) {
        // Leaves the list before its session ends, so connectedPairedZopps() cannot ask for that
        // session again.
        m_pairedZopps.removeAll(zopp);
        if (zopp->controlled())
            zopp->endControlSession();
        std::weak_ptr<GatewayManager> weak = shared_from_this();
        // Observers are told half a second later, when the call that ended the session has long
        // returned.
        Scheduler::shared().after(seconds(0.5), [weak] {
            if (auto self = weak.lock())
                self->notifyPairedZoppObservers();
        });
    }
}

// --- Hub tests -------------------------------------------------------------------------------

bool GatewayManager::isZoppFirmwareGreater(const ZoppPtr& zopp, const QString& version) const
{
    if (!zopp || zopp->firmwareVersion() == kNoVersion)
        return false;
    return compareVersions(zopp->firmwareVersion(), version) > 0;
}

bool GatewayManager::isZoppFirmwareGreaterOrEqual(const ZoppPtr& zopp, const QString& version) const
{
    // An unknown version fails outright instead of ordering as zero, so even a comparison with
    // 0.0.0 itself gives false.
    if (!zopp || zopp->firmwareVersion() == kNoVersion)
        return false;
    SystemLog::write(QStringLiteral("zopp.firmwareVersion %1 Vs %2 = %3")
                         .arg(zopp->firmwareVersion(), kMinimumFirmware,
                              zopp->firmwareVersion() == kMinimumFirmware ? QStringLiteral("1") : QStringLiteral("0")));
    return compareVersions(zopp->firmwareVersion(), version) >= 0;
}

bool GatewayManager::isZoppFirmwareEqual(const ZoppPtr& zopp, const QString& version) const
{
    if (!zopp || zopp->firmwareVersion() == kNoVersion)
        return false;
    return compareVersions(zopp->firmwareVersion(), version) == 0;
}

bool GatewayManager::isUSBZopp(const ZoppPtr& zopp)
{
    if (!zopp || zopp->ipAddress().isEmpty())
        return true;
    // Just the number of dot-separated parts is tested: four mean a network hub, any other number
    // means USB. The parts themselves are not examined.
    return zopp->ipAddress().split(QLatin1Char('.')).size() != 4;
}

bool GatewayManager::isRadioFirmwareBLE(const ZoppRadioPtr& radio)
{
    if (!radio)
        return false;
    const int mode = radio->firmwareMode();
    // Modes 2, 3 and 4 count as BLE. One such radio is enough for finishSetupAndNotifyForZopp() to
    // leave the hub unpaired.
    return mode == 2 || mode == 3 || mode == 4;
}

bool GatewayManager::isAnyRadioBleForZopp(const ZoppPtr& zopp)
{
    if (!zopp)
        return false;
    for (const auto& radio : zopp->radios())
        if (isRadioFirmwareBLE(radio))
            return true;
    return false;
}

void GatewayManager::updateAllRadiosToAntForZopp(const ZoppPtr& zopp)
{
    for (const auto& radio : zopp->radios()) {
        // Radios outside the BLE modes are left alone, so a mixed hub gets one request for each
        // BLE radio.
        if (isRadioFirmwareBLE(radio)) {
            localLog(QStringLiteral("ZOPP: %1 Updating Radio to ANT").arg(zopp->name()));
            radio->changeRadioFirmwareMode(ZoppRadioFirmwareAnt);
        }
    }
}

// --- Set-up ----------------------------------------------------------------------------------

void GatewayManager::didStartCommandControlForZopp(const ZoppPtr& zopp, const KYTZoppControlConfig& config)
{
    if (!zopp)
        return;
    if (zopp->delegate()) {
        std::weak_ptr<GatewayManager> weak = shared_from_this();
        // Set-up continues from the completion, once the encryption request has been answered. A
        // failure is logged and does not stop set-up.
        zopp->disableEncryptionWithCompletion([weak, config](const ZoppPtr& hub, bool, KYTError error) {
            auto self = weak.lock();
            if (!self || !hub)
                return;
            if (error)
                localLog(QStringLiteral("ZOPP(%1) issue disable Encryption: %2").arg(hub->name(), *error));
            else
                localLog(QStringLiteral("ZOPP(%1) Did disable Encryption").arg(hub->name()));
            self->setupRadioOneIntoAntPedometerWithZopp(hub, config);
        });
        return;
    }
    zopp->endControlSession();
    localLog(QStringLiteral("No ZOPP Is Detected"),
             QStringLiteral("-[GatewayManager didStartCommandControlForZopp:withConfig:]"));
}

void GatewayManager::setupRadioOneIntoAntPedometerWithZopp(const ZoppPtr& zopp,
                                                           const KYTZoppControlConfig& config)
{
    if (!zopp)
        return;
    if (!zopp->controlled()) {
        localLog(QStringLiteral("ZOPP Not in Control Mode!"));
        return;
    }
    // Below 5.4.25 the radio modes are not touched, and the hub goes straight to the BLE and
    // channel checks.
    if (!isZoppFirmwareGreaterOrEqual(zopp, kRadioSetupFirmware)) {
        finishSetupAndNotifyForZopp(zopp, config);
        return;
    }
    if (!hasTwoRadiosAndChannels(zopp))
        return;
    localLog(QStringLiteral("Setting Up ZOPP: %1 for Pedometer mode").arg(zopp->description()));
    // The strong pointer keeps the manager alive through the 0.2 second wait; configureRadioOne()
    // goes back to weak pointers for the radios' callbacks.
    auto self = shared_from_this();
    Scheduler::shared().after(seconds(0.2), [self, zopp, config] { self->configureRadioOne(zopp, config); });
}

void GatewayManager::configureRadioOne(const ZoppPtr& zopp, const KYTZoppControlConfig& config)
{
    std::weak_ptr<GatewayManager> weak = shared_from_this();
    // Shared by all the requests below, so a failure at either radio starts the sequence again
    // from radio 1.
    const auto failed = [weak, zopp, config](const ZoppRadioPtr&, const QString& error) {
        if (auto self = weak.lock())
            self->radioSetupFailed(zopp, config, error);
    };
    // Radio 0 is asked from the success callback of radio 1, so set-up finishes after both have
    // succeeded.
    zopp->radios()[1]->configureRadioWithMode(
        ZoppRadioModePedometer,
        [weak, zopp, config, failed](const ZoppRadioPtr&) {
            auto self = weak.lock();
            // Checked again because time has passed since the request, and radio 0 is indexed
            // below.
            if (!self || zopp->radios().size() < 2)
                return;
            // Read at this moment and not when set-up began, so a tab change in between decides
            // the scan mode of radio 0.
            if (self->host().settingsMode()) {
                SystemLog::write(QStringLiteral("RESET INTO ANTPLUSSCAN"));
                zopp->radios()[0]->configureRadioWithMode(
                    ZoppRadioModeAntPlusScan,
                    [weak, zopp, config](const ZoppRadioPtr&) {
                        if (auto s = weak.lock())
                            s->finishSetupAndNotifyForZopp(zopp, config);
                    },
                    failed);
            } else {
                zopp->radios()[0]->configureRadioWithMode(
                    ZoppRadioModeAntFsScan,
                    [weak, zopp, config](const ZoppRadioPtr&) {
                        SystemLog::write(QStringLiteral("RESET INTO ANTFSSCAN"));
                        if (auto s = weak.lock())
                            s->finishSetupAndNotifyForZopp(zopp, config);
                    },
                    failed);
            }
        },
        failed);
}

void GatewayManager::radioSetupFailed(const ZoppPtr& zopp, const KYTZoppControlConfig& config,
                                      const QString& error)
{
    localLog(QStringLiteral("Setup Error: %1").arg(error));
    // Returns to the checks and the 0.2 second wait instead of calling configureRadioOne()
    // directly, so a hub that has lost control is not tried again.
    setupRadioOneIntoAntPedometerWithZopp(zopp, config);
}

void GatewayManager::finishSetupAndNotifyForZopp(const ZoppPtr& zopp, const KYTZoppControlConfig&)
{
    if (!zopp)
        return;
    // Tested before the channels: a hub with a BLE radio is sent new settings and stays unpaired
    // whatever its channel values are.
    if (isAnyRadioBleForZopp(zopp)) {
        alertForUpdateRadioConfigurationForZopp(zopp);
        return;
    }
    if (!hasTwoRadiosAndChannels(zopp))
        return;
    // Refers to the hub's own list, so the assignments at the end change the hub's values.
    auto& channels = zopp->antChanArr();
    // The first value must be 57 in settings mode and 50 otherwise. A hub holding 57 and 25 after
    // the user has left that mode fails at 57 against 50, gets 50 and 25 written, and is not
    // paired in this pass. A later pass that finds 50 and 25 pairs it.
    const int wantedFirst = host().settingsMode() ? 57 : 50;
    constexpr int wantedSecond = 25;
    if (channels[0] == wantedFirst && channels[1] == wantedSecond) {
        // A further set-up pass on a paired hub sends no second notice and tells no observers.
        if (!m_pairedZopps.contains(zopp)) {
            // Joins the list before the observers are told, so it is among the hubs they hear
            // about.
            m_pairedZopps.append(zopp);
            localLog(QStringLiteral("ZOPP(%1) paired").arg(zopp->name()));
            sendLocalNotificationForConnectZopp(zopp);
            notifyPairedZoppObservers();
        }
        return;
    }
    channels[0] = wantedFirst;
    channels[1] = wantedSecond;
    alertForUpdateRadioFreqConfigurationForZopp(zopp);
}

qint64 GatewayManager::connectedPairedZopps()
{
    qint64 count = 0;
    // The loop walks a copy and stays valid if opening a session leads back to code that changes
    // m_pairedZopps.
    const auto paired = m_pairedZopps;
    for (const auto& zopp : paired) {
        // A hub without control is asked for a session but not counted in this pass. With three
        // paired hubs, two of them controlled, the result is 2 and one session is requested.
        if (zopp->controlled())
            ++count;
        else
            zopp->openControlSession();
    }
    return count;
}

// --- Settings-update alert -------------------------------------------------------------------

void GatewayManager::alertForUpdateRadioConfigurationForZopp(const ZoppPtr& zopp)
{
    // One alert at a time: while one is open, nothing is sent to this hub from here.
    if (!zopp || m_updateConfigAlert)
        return;
    // Opened before the commands go out, so the hub's address is already remembered if it leaves
    // at once.
    beginUpdateConfigAlert(zopp);
    updateAllRadiosToAntForZopp(zopp);
    zopp->updateZoppConfig(1);
    VarnixLogger::common().event(VarnixLogger::EventLogType::HubRadioSettingsChanged, {},
                                 QStringLiteral("-[GatewayManager alertForUpdateRadioConfigurationForZopp:]"));
}

void GatewayManager::alertForUpdateRadioFreqConfigurationForZopp(const ZoppPtr& zopp)
{
    if (!zopp || m_updateConfigAlert)
        return;
    // The channel values were written by finishSetupAndNotifyForZopp(); unlike the BLE case, no
    // radio is asked to change its mode.
    beginUpdateConfigAlert(zopp);
    zopp->updateZoppConfig(1);
    VarnixLogger::common().event(VarnixLogger::EventLogType::HubRadioFrequencyChanged, {},
                                 QStringLiteral("-[GatewayManager alertForUpdateRadioFreqConfigurationForZopp:]"));
}

void GatewayManager::beginUpdateConfigAlert(const ZoppPtr& zopp)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = QStringLiteral("Quenzo HUB\u2122 Settings Update.");
    alert.informativeText =
        QStringLiteral("Updating Quenzo HUB\u2122 settings to work with Varnix.  Do not unplug Quenzo HUB\u2122.");
    alert.buttons = {Strings::localized(QStringLiteral("OK_BUTTON_TITLE"))};
    m_updateConfigAlert = alert;
    // Each alert takes the next number and its callbacks carry it. If alert 1 is closed and alert
    // 2 opens within the minute, the timer of alert 1 finds 2 and does nothing.
    const quint64 generation = ++m_updateConfigGeneration;
    m_updateConfigDeparted = false;
    // Put in upper case here and in the later comparison, so the letter case of an address does
    // not matter.
    m_updateConfigZoppMac = zopp->macAddress().toUpper();

    std::weak_ptr<GatewayManager> weak = shared_from_this();
    // However the sheet ends, the alert is gone and the next hub may be set up.
    host().beginSettingsSheet(alert, [weak, generation](int) {
        if (auto self = weak.lock())
            self->clearUpdateConfigAlert(generation);
    });
    Scheduler::shared().after(seconds(kSettingsAlertWatchdog), [weak, generation] {
        auto self = weak.lock();
        // Once the hub has left, the timers of closeUpdateRadioConfigWindowForZopp() finish the
        // alert, and the watchdog keeps out of it.
        if (!self || self->m_updateConfigGeneration != generation || !self->m_updateConfigAlert
            || self->m_updateConfigDeparted)
            return;
        localLog(QStringLiteral("Quenzo HUB settings update: the hub did not restart within 60 s"));
        // Cleared before the sheet is closed, so the sheet's end callback finds no alert and
        // changes nothing.
        self->clearUpdateConfigAlert(generation);
        self->host().endSettingsSheet();
    });
}

void GatewayManager::clearUpdateConfigAlert(quint64 generation)
{
    // Turns away the end of an older sheet and a second call for the same alert.
    if (generation != m_updateConfigGeneration || !m_updateConfigAlert)
        return;
    m_updateConfigAlert.reset();
    m_updateConfigZoppMac.reset();
}

void GatewayManager::closeUpdateRadioConfigWindowForZopp(const ZoppPtr& zopp)
{
    if (!zopp || !m_updateConfigZoppMac || *m_updateConfigZoppMac != zopp->macAddress().toUpper())
        return;
    m_updateConfigDeparted = true;
    const quint64 generation = m_updateConfigGeneration;
    auto self = shared_from_this();
    // The text changes after 0.5 seconds and the sheet closes at 3.5, which leaves about three
    // seconds to read it.
    Scheduler::shared().after(seconds(0.5), [self, generation] {
        if (self->m_updateConfigGeneration != generation || !self->m_updateConfigAlert)
            return;
        // Stored as well as shown, so updateConfigAlert() agrees with the sheet.
        self->m_updateConfigAlert->informativeText = kSettingsUpdatedText;
        self->host().setSettingsSheetInformativeText(kSettingsUpdatedText);
    });
    std::weak_ptr<GatewayManager> weak = self;
    Scheduler::shared().after(seconds(3.5), [weak, generation] {
        auto s = weak.lock();
        if (!s || s->m_updateConfigGeneration != generation)
            return;
        // Closes the sheet just when the settings alert is the one attached, so another sheet on
        // the main window is left alone.
        if (s->host().isSettingsSheetAttached() && s->m_updateConfigAlert) {
            s->host().endSettingsSheet();
            s->m_updateConfigAlert.reset();
        }
    });
    // Forgotten at once although the alert stays up, so a repeated departure report does not start
    // the timers again.
    m_updateConfigZoppMac.reset();
}

// --- Notifications and observers -------------------------------------------------------------

void GatewayManager::sendLocalNotification(const ZoppPtr& zopp, bool attach)
{
    // A translation may lack the placeholder, and QString::arg() warns when it finds none to
    // replace.
    const auto format = [&zopp](const char* key) {
        const QString text = Strings::localized(QString::fromLatin1(key));
        return text.contains(QLatin1String("%1")) ? text.arg(zopp->adhocSSID()) : text;
    };
    const QString title = format(attach ? "HUB_ATTACH_NOTIFY" : "HUB_DETTACH_NOTIFY");
    const QString body = format(attach ? "HUB_ATTACH_MSG" : "HUB_DETTACH_MSG");
    if (attach)
        host().hubIsActive();
    DesktopNotifications::shared().deliver(title, body);
    removeUserNotificationsOlderThen(240.0);
}

void GatewayManager::sendLocalNotificationForConnectZopp(const ZoppPtr& zopp)
{
    if (zopp)
        sendLocalNotification(zopp, true);
}

void GatewayManager::sendLocalNotificationForDisconnectZopp(const ZoppPtr& zopp)
{
    if (zopp)
        sendLocalNotification(zopp, false);
}

void GatewayManager::removeUserNotificationsOlderThen(double secondsOld)
{
    auto& centre = DesktopNotifications::shared();
    const QDateTime now = Scheduler::shared().now();
    for (const auto& note : centre.delivered()) {
        // The absolute value lets a delivery time in the future, as after a clock change, count as
        // old too. Fractions are kept: with a limit of 240, a note of 240.5 seconds goes and one
        // of exactly 240 stays.
        const double age = std::abs(note.deliveredAt.msecsTo(now) / 1000.0);
        if (age > secondsOld)
            centre.remove(note.id);
    }
}

void GatewayManager::addPairedZoppObserver(const void* observer, PairedZoppCallback callback)
{
    // The pointer is the key for removal, so null is refused. A key added twice is called twice.
    if (!observer)
        return;
    std::lock_guard<std::mutex> hold(m_pairedZoppObserverLock);
    m_pairedZoppObserver.append(VNXObserver<PairedZoppCallback>(observer, std::move(callback)));
}

void GatewayManager::removePairedZoppObserver(const void* observer)
{
    std::lock_guard<std::mutex> hold(m_pairedZoppObserverLock);
    // Takes out each record with this key. A notification already under way works on its own copy
    // and may still call the callback.
    m_pairedZoppObserver.removeIf([observer](const auto& r) { return r.observer() == observer; });
}

void GatewayManager::notifyPairedZoppObservers()
{
    QList<VNXObserver<PairedZoppCallback>> copy;
    {
        // Copied under the lock and called without it, so a callback can add or remove observers
        // without locking this mutex a second time.
        std::lock_guard<std::mutex> hold(m_pairedZoppObserverLock);
        copy = m_pairedZoppObserver;
    }
    // The count is taken anew for each callback, which also asks uncontrolled paired hubs for a
    // session. Without callbacks no session is requested here.
    for (const auto& record : copy)
        if (record.callback())
            record.callback()(connectedPairedZopps());
    // One line per change of the count, so a log shows when hubs came and went.
    const qint64 count = std::count_if(m_pairedZopps.cbegin(), m_pairedZopps.cend(),
                                       [](const ZoppPtr& zopp) { return zopp->controlled(); });
    // The count above just reads the hubs and opens no sessions. The remembered value starts at 0,
    // so the first line appears once a hub is connected.
    if (count != m_lastToldCount) {
        m_lastToldCount = count;
        localLog(QStringLiteral("Paired hubs connected: %1 (%2 observers told)").arg(count).arg(copy.size()));
    }
}

// --- Radio resets ----------------------------------------------------------------------------

void GatewayManager::ResetRadioNormal()
{
    // Uses the modes that set-up chooses outside settings mode. No callbacks are passed, so the
    // outcome is not followed and the second request does not wait for the first.
    const ZoppPtr zopp = m_pairedZopps.isEmpty() ? nullptr : m_pairedZopps.first();
    const bool usable = hasTwoRadiosAndChannels(zopp);
    if (usable)
        zopp->radios()[0]->configureRadioWithMode(ZoppRadioModeAntFsScan, nullptr, nullptr);
    SystemLog::write(QStringLiteral("Log Reset Radio 0 Normal"));
    if (usable)
        zopp->radios()[1]->configureRadioWithMode(ZoppRadioModePedometer, nullptr, nullptr);
    SystemLog::write(QStringLiteral("Log Reset Radio 1 Normal"));
}

void GatewayManager::ResetRadioUpdate()
{
    // Radio 0 gets the scan mode that set-up chooses in settings mode; radio 1 keeps the pedometer
    // mode of the normal reset.
    const ZoppPtr zopp = m_pairedZopps.isEmpty() ? nullptr : m_pairedZopps.first();
    const bool usable = hasTwoRadiosAndChannels(zopp);
    if (usable)
        zopp->radios()[0]->configureRadioWithMode(ZoppRadioModeAntPlusScan, nullptr, nullptr);
    SystemLog::write(QStringLiteral("Log Reset Radio 0 Update"));
    if (usable)
        zopp->radios()[1]->configureRadioWithMode(ZoppRadioModePedometer, nullptr, nullptr);
    SystemLog::write(QStringLiteral("Log Reset Radio 1 Update"));
}
