#include "HubTestFixture.h"

#include "FirmwareFixture.h"
#include "FirmwareResources.h"
#include "HubScenario.h"
#include "KYTFirmwareBundle.h"
#include "QuenzoHubUpdater.h"
#include "QuenzoHubUpdaterDialog.h"
#include "QuenzoHubUpdaterWindowController.h"
#include "Strings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
// Expected after Start when the hub's address contains a dot, as the rows of progressText_data
// show; otherwise the USB text below is expected.
const QString kNetworkWarning = QStringLiteral(
    "Please do not turn off your Quenzo HUB\u2122 while update is in progress.\nAfter the update is done the "
    "Quenzo HUB\u2122 will reset itself.");
const QString kUsbWarning = QStringLiteral("Please do not disconnect Quenzo HUB\u2122 while update is in progress.");

QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

QString successText()
{
    return QStringLiteral("%1\n%2").arg(text("UPDATE_HUB_SUCCESS"), text("UPDATE_HUB_PLEASE_DISCONNECT"));
}

void writeFile(const QString& path)
{
    QVERIFY(ZipFixture::writeFile(path, FirmwareFixture::hubArchive()));
}
} // namespace

class TestHubFirmwareUpdater : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void archiveVersionDecides_data();
    void archiveVersionDecides();
    void updateRunsToSuccess_data();
    void updateRunsToSuccess();
    void failureAfterFinishingStaysAFailure();
    void failureAfterTheRestartClosesTheSheet();
    void failedUpdateCanBeStartedAgain_data();
    void failedUpdateCanBeStartedAgain();
    void progressText_data();
    void progressText();
    void cancelDuringTheWaitWritesNothing();
    void cancelDuringTheUpdateStopsIt();
    void anotherHubLeavingKeepsTheUpdater();
    void hubLeavingMidUpdateClosesQuickly();
    void hubGoneBeforeStartSaysSo();
    void secondHubWaitsForTheFirstSheet();
    void archiveMissingOrUnusableAlertsOncePerHub_data();
    void archiveMissingOrUnusableAlertsOncePerHub();
    void sheetShowsOnTheMainWindow();
    void scenarioFileRunsTheUpdate();

private:
    ZoppPtr oldHub(HubSimulator::HubSetup setup = {});
    std::shared_ptr<QuenzoHubUpdaterWindowController> updaterFor(const ZoppPtr& zopp);

    // The updater is declared after the fixture, so it is also destroyed first if the members go
    // without cleanup.
    std::unique_ptr<HubTestFixture> m_f;
    std::unique_ptr<QuenzoHubUpdater> m_updater;
};

// The archive has to exist before a hub attaches, because that is when the updater looks for a
// bundle. The folder lies under the fixture's own root, so the fixture must be made first. A test
// that wants no archive removes it again.
void TestHubFirmwareUpdater::init()
{
    m_f = std::make_unique<HubTestFixture>();
    FirmwareResources::setFolder(QDir(m_f->env.root()).filePath("ZoppResources"));
    writeFile(FirmwareResources::hubArchivePath());
    m_updater = std::make_unique<QuenzoHubUpdater>();
    m_f->manager().setFirmwareUpdater(m_updater.get());
}

// The manager was given a raw pointer, so it is cleared before the updater is destroyed, and the
// updater goes before the fixture whose manager it worked with. The resource folder is shared by
// the whole process and is reset for the next test.
void TestHubFirmwareUpdater::cleanup()
{
    m_f->manager().setFirmwareUpdater(nullptr);
    m_updater.reset();
    m_f.reset();
    FirmwareResources::setFolder(QString());
}

ZoppPtr TestHubFirmwareUpdater::oldHub(HubSimulator::HubSetup setup)
{
    setup.firmwareVersion = "5.4.30";
    auto zopp = m_f->sim().addHub(setup);
    m_f->sim().attach(zopp);
    m_f->advance(0.1);
    return zopp;
}

void TestHubFirmwareUpdater::archiveVersionDecides_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::newRow("the minimum") << "Zopp-N 5.4.34-Firmware-R1.zip" << "5.4.34";
    // Version parts must be compared as numbers: as text, 5.4.100 would sort before 5.4.34 and be
    // refused.
    QTest::newRow("newer") << "Zopp-N 5.4.100-Firmware-R1.zip" << "5.4.100";
    QTest::newRow("older") << "Zopp-N 5.4.33-Firmware-R1.zip" << "";
    QTest::newRow("no version") << "Zopp-N-Firmware.zip" << "";
}

void TestHubFirmwareUpdater::archiveVersionDecides()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    const QString path = QDir(m_f->env.root()).filePath(name);
    writeFile(path);
    const auto bundle = QuenzoHubUpdater::usableBundle(path);
    // No usable bundle is turned into an empty string, which is what the rows for refused archives
    // expect.
    QCOMPARE(bundle ? bundle->version() : QString(), version);
    QVERIFY(!QuenzoHubUpdater::usableBundle(path + ".missing"));
}

// Gives null both when no sheet is open and when the open one belongs to another hub, so a
// non-null result also proves whose sheet it is.
std::shared_ptr<QuenzoHubUpdaterWindowController> TestHubFirmwareUpdater::updaterFor(const ZoppPtr& zopp)
{
    auto updater = m_updater->updaterWVC();
    if (!updater || updater->zoppObj() != zopp)
        return nullptr;
    return updater;
}

void TestHubFirmwareUpdater::updateRunsToSuccess_data()
{
    QTest::addColumn<double>("restartGoneAfter");
    // Clock time at which the sheet goes. In the first row the hub leaves at 5.1 + 1.0 = 6.1 s,
    // before success is shown at 10.1 s, so the sheet closes at 10.1 + 10 = 20.1 s. In the second
    // it leaves at 5.1 + 7.0 = 12.1 s, after the success, which gives 22.1 s.
    QTest::addColumn<double>("closedAt");
    // Finishing is reported at 5.1 s, the finishing step runs at 10.1 s.
    QTest::newRow("hub restarts before the finishing step") << 1.0 << 20.1;
    QTest::newRow("hub restarts after the finishing step") << 7.0 << 22.1;
}

void TestHubFirmwareUpdater::updateRunsToSuccess()
{
    QFETCH(double, restartGoneAfter);
    QFETCH(double, closedAt);
    HubSimulator::HubSetup setup;
    setup.ipAddress = "192.168.1.20";
    setup.firmwareUpdate.restartGoneAfter = restartGoneAfter;
    setup.firmwareUpdate.restartBackAfter = restartGoneAfter + 2.0;
    const auto zopp = oldHub(setup);
    const auto updater = updaterFor(zopp);
    QVERIFY(updater);
    QVERIFY(updater->isSheetAttached());
    QCOMPARE(updater->titleText(), text("UPDATE_HUB_TITLE"));
    QCOMPARE(updater->statusText(), text("HUB_UPGRADE_REQUIRE_INFO"));
    QCOMPARE(updater->cancelTitle(), text("CANCEL_BUTTON_TITLE"));
    QCOMPARE(updater->selectedBundle()->version(), QStringLiteral("5.4.34"));

    updater->startUpgradeAction();
    QCOMPARE(updater->statusText(), kNetworkWarning);
    QVERIFY(!updater->isStartEnabled());
    QVERIFY(!updater->isZoppUSB());
    m_f->advance(2.5);
    QVERIFY(updater->isProgressVisible() && updater->isProgressIndeterminate());
    // Start does not write at once: the command goes out 2.5 s later. The journal stamp is 0.1 s
    // from oldHub plus that wait, 2.600. Cancelling within the wait therefore leaves the hub
    // untouched.
    QCOMPARE(m_f->journalWith("updateFirmware"), QStringList{"2.600 hub updateFirmware 5.4.34"});

    m_f->advance(0.5); // status 0
    QCOMPARE(updater->statusText(), QStringLiteral("Update Starting."));
    // Once the hub has reported the start of the update, Cancel is locked until the update fails
    // or has succeeded.
    QVERIFY(!updater->isCancelEnabled());
    m_f->advance(0.5); // status 2
    QCOMPARE(updater->statusText(), QStringLiteral("Quenzo HUB\u2122 update downloading."));
    m_f->advance(0.5); // status 3, 50 of 100
    QVERIFY(!updater->isProgressIndeterminate());
    QCOMPARE(updater->progressValue(), 50.0);
    m_f->advance(1.0); // status 3 at 100, then 1
    QCOMPARE(updater->statusText(), text("UPDATE_HUB_FINISH_WAIT"));
    QCOMPARE(updater->progressValue(), 0.0);
    QVERIFY(!updater->stateIsFinished());

    // The finishing step is due 5 s after the report at 5.1 s. This stops at 10.0 s, just before
    // it, and the next 0.1 s reaches it.
    m_f->advance(4.9);
    QVERIFY(!updater->stateIsFinished());
    m_f->advance(0.1);
    QVERIFY(updater->stateIsFinished());
    QCOMPARE(updater->statusText(), successText());
    QVERIFY(m_f->env.hasConsoleLine("HUB Firmware Updated"));
    QVERIFY(!updater->isCancelEnabled());
    m_f->advance(1.5);
    // Cancel stays locked for a moment after the success and then comes back as the button that
    // closes the sheet.
    QVERIFY(updater->isCancelEnabled());
    QCOMPARE(updater->cancelTitle(), QStringLiteral("Finish"));

    // The hub came back with the new firmware and is in use; its sheet closes 10 s after the
    // success was shown or after the restart, whichever came later.
    m_f->advance(closedAt - 11.65);
    QCOMPARE(zopp->firmwareVersion(), QStringLiteral("5.4.34"));
    QVERIFY(m_updater->updaterWVC());
    // The clock stood at 11.6 s before the long advance: 0.1 s from oldHub and 11.5 s of steps.
    // Advancing by closedAt - 11.65 stops 0.05 s short of the closing time, and this step ends
    // 0.05 s past it.
    m_f->advance(0.1);
    QVERIFY(!m_updater->updaterWVC());
    QVERIFY(!updater->isSheetAttached());
    // The hub now runs the new version, so more time must not open another sheet for it.
    m_f->advance(5);
    QVERIFY(m_f->manager().allZopps().contains(zopp));
    QVERIFY(!m_updater->updaterWVC());
}

void TestHubFirmwareUpdater::failureAfterFinishingStaysAFailure()
{
    HubSimulator::HubSetup setup;
    // The failure arrives 2 s after finishing is reported, at 7.1 s, and so before the finishing
    // step at 10.1 s. Without a restart the hub stays attached and the sheet stays open.
    setup.firmwareUpdate.failureAfterFinishing = 2.0;
    setup.firmwareUpdate.restarts = false;
    const auto updater = updaterFor(oldHub(setup));
    QVERIFY(updater);
    updater->startUpgradeAction();
    QCOMPARE(updater->statusText(), kUsbWarning);
    m_f->advance(5.1); // finishing reported
    QCOMPARE(updater->statusText(), text("UPDATE_HUB_FINISH_WAIT"));
    m_f->advance(2.0);
    QCOMPARE(updater->statusText(), text("UPDATE_HUB_FAILED"));
    // Runs well past 10.1 s, when the pending finishing step would have shown the success; it must
    // not replace the failure text.
    m_f->advance(10);
    QCOMPARE(updater->statusText(), text("UPDATE_HUB_FAILED"));
    QVERIFY(!updater->stateIsFinished());
    QVERIFY(updater->isStartEnabled() && updater->isCancelEnabled());
    QVERIFY(!m_f->env.hasConsoleLine("HUB Firmware Updated"));
}

void TestHubFirmwareUpdater::failureAfterTheRestartClosesTheSheet()
{
    HubSimulator::HubSetup setup;
    setup.firmwareUpdate.failureAfterFinishing = 2.0;
    setup.firmwareUpdate.restartGoneAfter = 1.0;
    // Far beyond the end of the test, so the hub does not come back while the sheet is being
    // watched.
    setup.firmwareUpdate.restartBackAfter = 60.0;
    const auto updater = updaterFor(oldHub(setup));
    updater->startUpgradeAction();
    m_f->advance(6.1); // finishing at 5.1 s, the hub left at 6.1 s
    QVERIFY(m_updater->updaterWVC());
    m_f->advance(1.0); // the failure at 7.1 s: the sheet goes 0.25 s later
    QCOMPARE(updater->statusText(), text("UPDATE_HUB_FAILED"));
    // The clock is now at 7.3 s, and the sheet is due to go at 7.1 + 0.25 = 7.35 s. The next step
    // reaches 7.4 s.
    m_f->advance(0.1);
    QVERIFY(m_updater->updaterWVC());
    m_f->advance(0.1);
    QVERIFY(!m_updater->updaterWVC());
    QVERIFY(!m_f->env.hasConsoleLine("HUB Firmware Updated"));
}

void TestHubFirmwareUpdater::failedUpdateCanBeStartedAgain_data()
{
    using Outcome = HubSimulator::HubSetup::FirmwareUpdate::Outcome;
    // The outcome travels as an int and is cast back in the test, which spares registering the
    // enum as a column type.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<double>("endsAt");
    QTest::addColumn<QString>("status");
    QTest::newRow("failed") << int(Outcome::Failure) << 5.1 << text("UPDATE_HUB_FAILED");
    QTest::newRow("stopped") << int(Outcome::Stopped) << 4.6
                             << QStringLiteral("Quenzo HUB™ update has stopped. \nPlease try again later.");
}

void TestHubFirmwareUpdater::failedUpdateCanBeStartedAgain()
{
    QFETCH(int, outcome);
    QFETCH(double, endsAt);
    QFETCH(QString, status);
    HubSimulator::HubSetup setup;
    setup.firmwareUpdate.outcome = HubSimulator::HubSetup::FirmwareUpdate::Outcome(outcome);
    const auto zopp = oldHub(setup);
    const auto updater = updaterFor(zopp);
    updater->startUpgradeAction();
    m_f->advance(endsAt);
    QCOMPARE(updater->statusText(), status);
    QVERIFY(updater->isStartEnabled() && updater->isCancelEnabled());
    updater->startUpgradeAction();
    m_f->advance(3);
    // The second Start goes through the same 2.5 s wait, and the first report follows 0.5 s after
    // the write. Three seconds therefore show the starting text again, with a second write in the
    // journal.
    QCOMPARE(updater->statusText(), QStringLiteral("Update Starting."));
    QCOMPARE(m_f->journalWith("updateFirmware").size(), 2);
}

void TestHubFirmwareUpdater::progressText_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("progress");
    const QString network = QStringLiteral("Updating \n\nProgress: 25.0%");
    const QString usb = QStringLiteral("Please do not disconnect Quenzo HUB\u2122.  \n\nProgress: 25.0%");
    QTest::newRow("four parts") << "192.168.1.20" << kNetworkWarning << network;
    // A dot is enough to choose the network wording; the address need not be complete.
    QTest::newRow("two parts") << "10.1" << kNetworkWarning << network;
    QTest::newRow("no dot") << "hub" << kUsbWarning << usb;
    QTest::newRow("empty") << "" << kUsbWarning << usb;
}

void TestHubFirmwareUpdater::progressText()
{
    QFETCH(QString, ip);
    QFETCH(QString, warning);
    QFETCH(QString, progress);
    HubSimulator::HubSetup setup;
    setup.ipAddress = ip;
    // Four reports make steps of 25, so the first one, at 4.1 s, reads 25.0%. In
    // updateRunsToSuccess the first report already stands at 50.
    setup.firmwareUpdate.progressReports = 4;
    const auto updater = updaterFor(oldHub(setup));
    QVERIFY(updater);
    updater->startUpgradeAction();
    QCOMPARE(updater->statusText(), warning);
    m_f->advance(4.0); // the first of four progress reports: 25 of 100
    QCOMPARE(updater->statusText(), progress);
    QCOMPARE(updater->progressValue(), 25.0);
}

void TestHubFirmwareUpdater::cancelDuringTheWaitWritesNothing()
{
    const auto updater = updaterFor(oldHub());
    updater->startUpgradeAction();
    m_f->advance(1.0);
    // The clock is at 1.1 s and the write would be due at 2.6 s. The sheet closes 0.5 s after the
    // cancel, and the last advance runs past 2.6 s to show that the pending write was dropped.
    updater->handleCancelAction();
    QVERIFY(updater->stopFwUpdater());
    m_f->advance(0.4);
    QVERIFY(m_updater->updaterWVC());
    m_f->advance(0.1);
    QVERIFY(!m_updater->updaterWVC());
    QVERIFY(!updater->isSheetAttached());
    m_f->advance(10);
    QVERIFY(m_f->journalWith("updateFirmware").isEmpty());
}

void TestHubFirmwareUpdater::cancelDuringTheUpdateStopsIt()
{
    HubSimulator::HubSetup setup;
    setup.firmwareUpdate.outcome = HubSimulator::HubSetup::FirmwareUpdate::Outcome::Failure;
    const auto zopp = oldHub(setup);
    const auto updater = updaterFor(zopp);
    updater->startUpgradeAction();
    m_f->advance(5.1); // failed: Cancel is enabled again
    updater->handleCancelAction();
    m_f->advance(0.5);
    QVERIFY(!m_updater->updaterWVC());
    // The hub is offered the update again at its next report.
    m_f->sim().attach(zopp);
    m_f->advance(0.1);
    QVERIFY(updaterFor(zopp));
    // The test still holds the old controller, so a new one cannot be given the same address, and
    // the comparison does prove that a fresh sheet was made.
    QVERIFY(updaterFor(zopp) != updater);
}

void TestHubFirmwareUpdater::anotherHubLeavingKeepsTheUpdater()
{
    const auto old = oldHub();
    HubSimulator::HubSetup other;
    other.id = "other";
    other.macAddress = "00:1a:2b:3c:4d:99";
    const auto current = m_f->sim().addHub(other);
    m_f->sim().attach(current);
    m_f->advance(1.0);
    // Only the hub that the sheet belongs to may close it. This hub's departure must leave the old
    // hub's sheet alone, whereas the old hub's own departure below closes it within 0.3 s.
    m_f->sim().detach(current);
    m_f->advance(1.0);
    QVERIFY(updaterFor(old));
    QVERIFY(updaterFor(old)->isSheetAttached());

    m_f->sim().detach(old);
    m_f->advance(0.3);
    QVERIFY(!m_updater->updaterWVC());
}

void TestHubFirmwareUpdater::hubLeavingMidUpdateClosesQuickly()
{
    HubSimulator::HubSetup setup;
    setup.firmwareUpdate.outcome = HubSimulator::HubSetup::FirmwareUpdate::Outcome::Departs;
    const auto updater = updaterFor(oldHub(setup));
    updater->startUpgradeAction();
    m_f->advance(4.1); // the first progress report came at 4.1 s; the hub leaves at 4.6 s
    QVERIFY(m_updater->updaterWVC());
    // The clock is at 4.8 s. The hub left at 4.6 s and the sheet follows 0.25 s later, at 4.85 s,
    // so it is still open here and gone at 4.9 s.
    m_f->advance(0.6);
    QVERIFY(m_updater->updaterWVC());
    m_f->advance(0.1);
    QVERIFY(!m_updater->updaterWVC());
}

void TestHubFirmwareUpdater::hubGoneBeforeStartSaysSo()
{
    auto controller = QuenzoHubUpdaterWindowController::create();
    {
        // The test's one reference to the hub ends with this block. The controller must not keep
        // the hub alive, or hasLostZopp would be false below.
        auto zopp = Zopp::create();
        controller->setZoppObj(zopp);
    }
    // A valid bundle is set so that the lost hub is the one reason left for Start to fail.
    controller->setFwBundleToUse(QuenzoHubUpdater::minimumVersionZoppFirmwareBundle());
    controller->beginSheet({});
    QVERIFY(controller->hasLostZopp());
    controller->startUpgradeAction();
    QCOMPARE(controller->statusText(), text("UPDATE_HUB_FAILED"));
    QVERIFY(controller->isStartEnabled());
    // Longer than the 2.5 s wait before a write, so a write that had been scheduled by mistake
    // would show in the journal.
    m_f->advance(5);
    QVERIFY(!controller->isProgressVisible());
    QVERIFY(m_f->journalWith("updateFirmware").isEmpty());

    // Without a bundle Start says the same.
    auto noBundle = QuenzoHubUpdaterWindowController::create();
    noBundle->setZoppObj(m_f->sim().addHub({}));
    noBundle->beginSheet({});
    noBundle->startUpgradeAction();
    QCOMPARE(noBundle->statusText(), text("UPDATE_HUB_FAILED"));
    QVERIFY(noBundle->isStartEnabled());
}

void TestHubFirmwareUpdater::secondHubWaitsForTheFirstSheet()
{
    const auto first = oldHub();
    HubSimulator::HubSetup setup;
    setup.id = "second";
    setup.macAddress = "00:1a:2b:3c:4d:77";
    // This hub is old too, but it attaches while the first sheet is open and gets none of its own.
    // Closing the first sheet does not bring it up either: the second hub has to attach again.
    const auto second = oldHub(setup);
    QVERIFY(updaterFor(first));
    updaterFor(first)->handleCancelAction();
    m_f->advance(0.5);
    QVERIFY(!m_updater->updaterWVC());
    m_f->sim().attach(second);
    m_f->advance(0.1);
    QVERIFY(updaterFor(second));
}

void TestHubFirmwareUpdater::archiveMissingOrUnusableAlertsOncePerHub_data()
{
    QTest::addColumn<QByteArray>("archive"); // null: no file
    QTest::addColumn<QString>("reason");
    QTest::newRow("no archive") << QByteArray() << QString();
    QTest::newRow("empty archive") << QByteArray("") << "it is not a zip archive that can be read";
    QTest::newRow("random bytes") << QByteArray(2048, '\x5a') << "it is not a zip archive that can be read";
    QTest::newRow("traversal entry") << ZipFixture::zip({ZipFixture::stored("../../hub.bin", "x")})
                                     << "lies outside the archive's folder";
}

void TestHubFirmwareUpdater::archiveMissingOrUnusableAlertsOncePerHub()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    if (archive.isNull())
        QVERIFY(QFile::remove(FirmwareResources::hubArchivePath()));
    else
        QVERIFY(ZipFixture::writeFile(FirmwareResources::hubArchivePath(), archive));
    QVERIFY(!QuenzoHubUpdater::minimumVersionZoppFirmwareBundle());
    const auto zopp = oldHub();
    QVERIFY(!m_updater->updaterWVC());
    QVERIFY(m_f->env.systemLogLines.contains("CANT FIND FIRMWARE BUNDLE"));
    QVERIFY(m_f->sim().journal().filter(QStringLiteral("updateFirmware")).isEmpty());
    const QStringList refused = m_f->env.systemLogLines.filter(QStringLiteral("Hub firmware archive"));
    QCOMPARE(refused.isEmpty(), reason.isEmpty());
    if (!reason.isEmpty())
        QVERIFY2(refused.first().contains(reason), qPrintable(refused.first()));
    QCOMPARE(m_f->env.alerts.shown.size(), 1);
    QVERIFY(m_f->env.alerts.shown[0].asSheet);
    QCOMPARE(m_f->env.alerts.shown[0].alert.messageText, text("HUB_FIRMWARE_NOT_AVAILABLE"));
    QVERIFY(m_f->env.alerts.shown[0].alert.informativeText.contains(FirmwareResources::hubArchivePath()));

    // The same hub reporting again is not told again; another hub is.
    m_f->sim().attach(zopp);
    m_f->advance(0.1);
    QCOMPARE(m_f->env.alerts.shown.size(), 1);
    HubSimulator::HubSetup setup;
    setup.id = "second";
    setup.macAddress = "00:1a:2b:3c:4d:77";
    oldHub(setup);
    QCOMPARE(m_f->env.alerts.shown.size(), 2);

    // Once the file is there, the next report opens the updater.
    writeFile(FirmwareResources::hubArchivePath());
    m_f->sim().attach(zopp);
    m_f->advance(0.1);
    QVERIFY(updaterFor(zopp));
}

void TestHubFirmwareUpdater::sheetShowsOnTheMainWindow()
{
    QWidget mainWindow;
    // The parent has to be set before oldHub, because the sheet is opened while the hub attaches.
    // It is cleared at the end, since mainWindow is a local that goes away with the test.
    AlertPresenter::setParentWindow(&mainWindow);
    const auto updater = updaterFor(oldHub());
    auto* dialog = updater->window();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->statusLabel()->text(), text("HUB_UPGRADE_REQUIRE_INFO"));
    dialog->startButton()->click();
    QVERIFY(!dialog->startButton()->isEnabled());
    m_f->advance(3.6);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // share.
    QCOMPARE(dialog->progressIndicator()->maximum(), 0); // indeterminate while downloading
    m_f->advance(0.5);
    // The bar counts ten steps per percent, so the report of 50 of 100 becomes 500.
    QCOMPARE(dialog->progressIndicator()->value(), 500);
    // Brings the clock to 16.2 s: after the success at 10.1 s, but before the sheet could close by
    // itself at 20.1 s. It is the click on Finish that closes it.
    m_f->advance(12);
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Finish"));
    dialog->cancelButton()->click();
    m_f->advance(0.5);
    QVERIFY(!m_updater->updaterWVC());
    QVERIFY(!dialog->isVisible());
    AlertPresenter::setParentWindow(nullptr);
}

void TestHubFirmwareUpdater::scenarioFileRunsTheUpdate()
{
    const auto loaded =
        HubScenario::load(QStringLiteral(VARNIX_SOURCE_DIR "/resources/scenarios/firmware-update.json"));
    QVERIFY2(loaded.scenario, qPrintable(loaded.error));
    m_f->sim().play(*loaded.scenario);
    // Lets the scenario attach its hub before the hub is looked up by name and its sheet is
    // fetched.
    m_f->advance(1.1);
    const auto zopp = m_f->sim().hub("hub1");
    const auto updater = updaterFor(zopp);
    QVERIFY(updater);
    updater->startUpgradeAction();
    m_f->advance(30);
    // The updater has already dropped the controller by now; the shared pointer held here keeps it
    // alive so its final state can still be read.
    QVERIFY(updater->stateIsFinished());
    QVERIFY(!m_updater->updaterWVC());
    QCOMPARE(zopp->firmwareVersion(), QStringLiteral("5.4.34"));
    QVERIFY(m_f->manager().pairedZopps().contains(zopp));
    // One such command in the whole run, although the hub attached both before the update and
    // after its restart.
    QCOMPARE(m_f->journalWith("enterBasetationMode").size(), 1);
}

// The sheet is made of real widgets, so this test needs a full QApplication and not the GUI-less
// main.
QTEST_MAIN(TestHubFirmwareUpdater)
#include "tst_hubfirmwareupdater.moc"
