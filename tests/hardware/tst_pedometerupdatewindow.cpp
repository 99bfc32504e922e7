/*
 * Drives a PedometerUpdateWindow through firmware updates against a simulated hub and checks its
 * texts, buttons, timers, alerts and close reports. Time is simulated: nothing happens until a
 * test calls advance(), so the expected moments are exact sums of those steps. Most tests open the
 * window with a pedometer whose outcome is preset, press Start, advance and compare; some feed
 * ANT-FS reports straight into the window instead. The window's close callback appends to
 * m_closed, which is how the tests see what a closed update reported. init() must have written a
 * firmware image before a window can get its bundle.
 */
#include "HubTestFixture.h"

#include "FirmwareFixture.h"
#include "FirmwareResources.h"
#include "KYTOTAFirmwareConnection.h"
#include "KYTPedometerConnection.h"
#include "KytConstants.h"
#include "PedometerFirmwareBundle.h"
#include "PedometerUpdateDialog.h"
#include "PedometerUpdateWindow.h"
#include "Strings.h"

#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using Outcome = HubSimulator::PedometerSetup::FirmwareUpdate::Outcome;
// Registers the enum with Qt's meta-type system so that addColumn<Outcome>() and QFETCH can carry
// it in a test row. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Outcome)

namespace {
// Expected when an update fails before the upload stage: link or authentication failure, no
// firmware connection, or a refused request. The comparison is exact, so the two spaces after the
// first sentence count.
const QString kSetAside = QStringLiteral(
    "Update failed to start upload.  Please set aside for a few minutes for the sensor to reset and try again.");
// Expected once the upload stage was reached, and also when a distress start times out; that case
// shows the same text with one space appended.
const QString kRetap = QStringLiteral(
    "Please retap the blue button on sensor. Update needs to manually restart. The sensor can not be used until "
    "successfully updated.");

// Looks the expected wording up by key, so a changed translation does not break the comparisons,
// while a window that picks the wrong key still does.
QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// One entry per call of the close callback. The list size therefore shows whether the window
// reported once, twice or not at all.
struct Closed {
    KYTPedometerConnectionPtr connection;
    bool success = false;
    // Separate from success: a refused request closes with false here although Start was pressed,
    // while a link failure closes with true.
    bool attempted = false;
};
} // namespace

class TestPedometerUpdateWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this pair around each test function, and around each row of a data-driven one,
    // so no row inherits a window, a clock or log lines from the row before.
    void init();
    void cleanup();

    void currentFirmwareNeedsTheImage();
    void currentFirmwareIsAnIntelHexImage_data();
    void currentFirmwareIsAnIntelHexImage();
    void updateRunsToSuccess();
    void failures_data();
    void failures();
    void watchdogCountsFromTheLastStateReport();
    void missingConfirmationSucceedsSixSecondsLater();
    void lateCheckAfterAFailureStaysAFailure();
    void lateConfirmationSucceedsOnce();
    void onlyTheAskedPedometerIsAdopted();
    void closeReports_data();
    void closeReports();
    void closeStopsTimersAndObservers();
    void closeTakesTheSuccessAlertAlong();
    void distressStartWithoutFirmwareConnectionStalls();
    void distressStartUploadsDirectly();
    void resetLeavesDistressModeOff();
    void radioBands_data();
    void radioBands();
    void radioLineFallsBackToTheFirmwareConnection();
    void unhandledStatesAndResponsesChangeNothing();
    void dialogShowsTheUpdate();

private:
    KYTPedometerConnectionPtr addPedometer(qint64 number, Outcome outcome = Outcome::Success,
                                           bool entersUpdateMode = true, bool failsCommands = false);
    void open(const KYTPedometerConnectionPtr& connection);
    KYTOTAFirmwareConnectionPtr startUploadToASilentPedometer();

    // Declared before m_window on purpose or not, the order matters: members are destroyed in
    // reverse, so the window goes before the fixture it runs on, the same order cleanup() uses.
    std::unique_ptr<HubTestFixture> m_f;
    std::shared_ptr<PedometerUpdateWindow> m_window;
    QList<Closed> m_closed;
};

// Prepares a sound image in a folder below the fixture's own root. A failed QVERIFY here makes Qt
// Test skip the test function, so the tests can rely on the image being present.
void TestPedometerUpdateWindow::init()
{
    m_f = std::make_unique<HubTestFixture>();
    const QString folder = QDir(m_f->env.root()).filePath("ZoppResources");
    FirmwareResources::setFolder(folder);
    QVERIFY(QDir().mkpath(QDir(folder).filePath("PedometerFirmware")));
    QVERIFY(ZipFixture::writeFile(FirmwareResources::pedometerImagePath(), FirmwareFixture::pedometerImage()));
    m_closed.clear();
}

void TestPedometerUpdateWindow::cleanup()
{
    // The window goes first because it holds connections that come from the fixture's simulator.
    // Tests that never create a window pass through here too; resetting an empty pointer does
    // nothing.
    m_window.reset();
    m_f.reset();
    // The folder is static state that outlives the fixture, so it has to be cleared by hand.
    FirmwareResources::setFolder(QString());
}

// Presets how the simulated pedometer will behave later: failsCommands makes it refuse the update
// request, entersUpdateMode false means the request is accepted but no firmware connection
// follows, and outcome decides how the upload ends.
KYTPedometerConnectionPtr TestPedometerUpdateWindow::addPedometer(qint64 number, Outcome outcome,
                                                                  bool entersUpdateMode, bool failsCommands)
{
    HubSimulator::PedometerSetup setup;
    setup.deviceNumber = number;
    setup.hubs = {"hub"};
    setup.failsCommands = failsCommands;
    setup.firmwareUpdate.outcome = outcome;
    setup.firmwareUpdate.entersUpdateMode = entersUpdateMode;
    auto connection = m_f->sim().addPedometer(setup);
    // Moves the clock to 0.1 s for the first pedometer. Times in the journal count from the
    // fixture's start, so they read 0.1 s later than times counted from Start.
    m_f->advance(0.1);
    return connection;
}

// Sets up the ordinary, non-distress path. The bundle is read from disk at this moment, so a test
// that changes the image has to do so before calling this.
void TestPedometerUpdateWindow::open(const KYTPedometerConnectionPtr& connection)
{
    m_window = PedometerUpdateWindow::create();
    m_window->setBundle(PedometerFirmwareBundle::currentFirmware());
    m_window->setConnection(connection);
    // The lambda writes to this test object, which outlives the window: cleanup() drops the window
    // after every test.
    m_window->setOnCloseWindow([this](const KYTPedometerConnectionPtr& c, bool success, bool attempted) {
        m_closed << Closed{c, success, attempted};
    });
    m_window->showSheet();
}

// Pedometer 7 takes the image but never confirms it: the upload runs on its firmware connection.
KYTOTAFirmwareConnectionPtr TestPedometerUpdateWindow::startUploadToASilentPedometer()
{
    open(addPedometer(7, Outcome::Silent));
    m_window->handleStartAction();
    // Uploading is reported 2.55 s after Start, so 2.6 s lands just behind it. From here a test
    // can feed in its own progress and responses, and still has almost 20 s before the watchdog
    // fires.
    m_f->advance(2.6);
    return m_window->otaConnection();
}

void TestPedometerUpdateWindow::currentFirmwareIsAnIntelHexImage_data()
{
    using FirmwareFixture::hexRecord;
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("reason"); // what the log says; empty: the image is taken

    // A data record for address 0x0100 with eight bytes. Its bytes add up to 0x08 + 0x01 + 0x24 =
    // 0x2D, so the checksum that brings the sum to zero modulo 256 is 0xD3.
    const QByteArray data = hexRecord(0, 0x0100, QByteArray::fromHex("0102030405060708"));
    const QByteArray end = hexRecord(1, 0, {});
    QByteArray badChecksum = data;
    // Records end in CR LF, so the third character from the end is the last checksum digit. Here
    // D3 becomes D0. Choosing between '0' and '1' makes sure the digit really changes, and the
    // length stays right, so the checksum is the sole reason to refuse.
    badChecksum[badChecksum.size() - 3] = badChecksum.at(badChecksum.size() - 3) == '0' ? '1' : '0';
    QByteArray random(1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, so the reason expected for this row is
    // stable.
    QRandomGenerator generator(8);
    for (char& byte : random)
        byte = char(generator.bounded(256));

    // An empty file has no malformed line to complain about, so the refusal comes from the check
    // for an end record.
    QTest::newRow("empty") << QByteArray("") << "it has no end record";
    QTest::newRow("random bytes") << random << "line 1 is not a record";
    QTest::newRow("bad checksum") << data + badChecksum + end << "line 2 fails its checksum";
    QTest::newRow("no end record") << data + data << "it has no end record";
    // Cuts the CR LF, adds one surplus byte after the checksum and ends the line again. The row
    // expects the length to be named as the reason, not the checksum.
    QTest::newRow("record longer than it says") << data.left(data.size() - 2) + "00\r\n" + end
                                                << "line 1 is not as long as its record says";
    QTest::newRow("a record after the end record") << data + end + data << "line 3 follows the end record";
    QTest::newRow("only the end record") << end << "it holds no data";
    // The first record is an extended linear address whose checksum is 0xFA, so lower-casing
    // changes real digits. The extra newlines leave blank lines in the middle and at the end,
    // which must be skipped.
    QTest::newRow("sound, lower-case digits and blank lines")
        << hexRecord(4, 0, QByteArray::fromHex("0000")).toLower() + "\n" + data + end + "\n" << QString();
    QTest::newRow("sound") << FirmwareFixture::pedometerImage() << QString();
}

void TestPedometerUpdateWindow::currentFirmwareIsAnIntelHexImage()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, reason);
    // Overwrites the sound image from init(), so the next lookup reads this row's bytes.
    QVERIFY(ZipFixture::writeFile(FirmwareResources::pedometerImagePath(), image));
    const auto bundle = PedometerFirmwareBundle::currentFirmware();
    // The filter matches any line containing the phrase, so for a sound image an unexpected "not
    // found" line would fail the row as well.
    const QStringList refused = m_f->env.systemLogLines.filter(QStringLiteral("Pedometer firmware"));
    if (reason.isEmpty()) {
        QVERIFY(bundle);
        QVERIFY(refused.isEmpty());
        return;
    }
    QVERIFY(!bundle);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first(), QStringLiteral("Pedometer firmware %1 refused: %2")
                                  .arg(FirmwareResources::pedometerImagePath(), reason));
    // Asked again, the image is refused again without a second log line.
    QVERIFY(!PedometerFirmwareBundle::currentFirmware());
    QCOMPARE(m_f->env.systemLogLines.filter(QStringLiteral("Pedometer firmware")).size(), 1);
}

void TestPedometerUpdateWindow::currentFirmwareNeedsTheImage()
{
    const auto bundle = PedometerFirmwareBundle::currentFirmware();
    QVERIFY(bundle);
    QCOMPARE(bundle->version(), QStringLiteral("2.04a02"));
    QCOMPARE(bundle->bundle(), FirmwareResources::pedometerImagePath());
    QVERIFY(!bundle->changeLog());
    QVERIFY(bundle->sufFile());
    // With the file gone, two lookups in a row must both give no bundle but log the missing file
    // once.
    QVERIFY(QFile::remove(FirmwareResources::pedometerImagePath()));
    QVERIFY(!PedometerFirmwareBundle::currentFirmware());
    QVERIFY(!PedometerFirmwareBundle::currentFirmware());
    QCOMPARE(m_f->env.systemLogLines.filter("Pedometer firmware not found").size(), 1);
    // The window offers no file without a bundle.
    m_window = PedometerUpdateWindow::create();
    QVERIFY(!m_window->sufForFirmwareType(0, nullptr));
}

// Walks the whole successful path. Counted from Start, the firmware connection links at 1.05 s,
// further states follow at 1.55, 2.05 and 2.55 s, and progress reaches 0.5 at 3.05 s and 1.0 at
// 3.55 s. Each advance() below stops just behind one of these.
void TestPedometerUpdateWindow::updateRunsToSuccess()
{
    const auto connection = addPedometer(7);
    open(connection);
    QCOMPARE(m_window->titleText(), text("VELKO_UPDATE_TITLE"));
    QCOMPARE(m_window->statusText(), QString());
    QVERIFY(m_window->isStartEnabled() && m_window->isCancelEnabled());
    QVERIFY(!m_window->isProgressVisible());

    m_window->handleStartAction();
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_PREPARING"));
    QCOMPARE(m_window->cancelTitle(), text("DONE_BUTTON_TITLE"));
    // Cancel is locked together with Start while the request is pending, although its title has
    // already changed.
    QVERIFY(!m_window->isStartEnabled() && !m_window->isCancelEnabled());
    QVERIFY(m_window->isRequestTimerRunning());

    m_f->advance(0.1); // the request is acknowledged
    QVERIFY(m_window->isProgressVisible());
    QCOMPARE(m_window->progress(), 0.0);

    m_f->advance(1.0); // the firmware connection appears and links
    QVERIFY(m_window->otaConnection());
    QCOMPARE(m_window->otaConnection()->deviceNumber(), 7);
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_REQUEST"));
    QCOMPARE(m_window->progress(), 0.05);
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::started);

    m_f->advance(0.5);
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_REQUEST_AUTH"));
    QCOMPARE(m_window->progress(), 0.1);
    m_f->advance(0.5);
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_STARTING"));
    QCOMPARE(m_window->progress(), 0.15);
    QCOMPARE(m_window->dfuStateBeforeFail(), PedometerUpdateWindow::DFUState::upload);
    m_f->advance(0.5);
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_UPDATING"));
    m_f->advance(0.5);
    QCOMPARE(m_window->progress(), 0.5);
    QVERIFY(!m_f->env.alerts.hasOpenSheet());

    m_f->advance(1.0); // progress 1.0, then the pedometer confirms
    QVERIFY(m_window->success());
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_SUCCESS"));
    QVERIFY(!m_window->isStartVisible() && !m_window->isCancelVisible());
    QVERIFY(!m_window->isRequestTimerRunning());
    QVERIFY(!m_window->isRadioTimerRunning());
    QCOMPARE(m_f->env.alerts.shown.size(), 1);
    QCOMPARE(m_f->env.alerts.shown[0].alert.messageText, text("UPDATESUCCESS"));
    QCOMPARE(m_f->env.alerts.shown[0].alert.informativeText, text("UPDATESUCCESSMESSAGE"));
    // Success alone does not report a close; the callback runs when the alert is answered.
    QVERIFY(m_closed.isEmpty());

    m_f->env.alerts.answerSheet(AlertFirstButton);
    QCOMPARE(m_closed.size(), 1);
    QCOMPARE(m_closed[0].connection, connection);
    QVERIFY(m_closed[0].success);
    QVERIFY(m_closed[0].attempted);
    QCOMPARE(m_f->journalWith("RequestPedometerDFU").size(), 1);
    // The clock stood at 0.1 s when Start was pressed, so 1.150 means 1.05 s after Start. The
    // exact list also proves that the link was requested once.
    QCOMPARE(m_f->journalWith("issueLinkCommand"), QStringList{"1.150 ota ota-7 issueLinkCommand"});

    // The late check of the 1.0 progress finds the update already done: no second alert.
    m_f->advance(10);
    QCOMPARE(m_f->env.alerts.shown.size(), 1);
}

void TestPedometerUpdateWindow::failures_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("entersUpdateMode");
    QTest::addColumn<bool>("refused");
    // Seconds after Start by which the failure must show. The 23.0 rows reach uploading at 2.55 s
    // and time out 20 s later, at 22.55 s. The 20.1 rows never get a firmware connection, so no
    // later state report pushes the timeout back.
    QTest::addColumn<double>("failsBy");
    QTest::addColumn<QString>("status");
    // True for failures after the upload began. The same flag is the expected distress mode, since
    // the window switches to it in exactly these rows.
    QTest::addColumn<bool>("radiosReset");
    QTest::addColumn<QString>("log");

    QTest::newRow("link failed") << Outcome::LinkFailed << true << false << 2.0 << kSetAside << false
                                 << "Link Process Failed......................";
    QTest::newRow("authentication failed") << Outcome::AuthenticationFailed << true << false << 3.0 << kSetAside
                                           << false << "Authentication Failed......................";
    QTest::newRow("upload failed") << Outcome::UploadFailed << true << false << 4.0 << kRetap << true
                                   << "Upload Failed......................";
    QTest::newRow("silent upload") << Outcome::Silent << true << false << 23.0 << kRetap << true
                                   << "timerFiredOnRequestTimeout";
    QTest::newRow("pedometer departs") << Outcome::Departs << true << false << 23.0 << kRetap << true
                                       << "timerFiredOnRequestTimeout";
    QTest::newRow("no firmware connection") << Outcome::Success << false << false << 20.1 << kSetAside << false
                                            << "timerFiredOnRequestTimeout";
    QTest::newRow("request refused") << Outcome::Success << true << true << 20.1 << kSetAside << false
                                     << "timerFiredOnRequestTimeout";
}

// Runs one failing update per row, then waits on to see that the failure is final and that closing
// reports it.
void TestPedometerUpdateWindow::failures()
{
    QFETCH(Outcome, outcome);
    QFETCH(bool, entersUpdateMode);
    QFETCH(bool, refused);
    QFETCH(double, failsBy);
    QFETCH(QString, status);
    QFETCH(bool, radiosReset);
    QFETCH(QString, log);

    const auto connection = addPedometer(7, outcome, entersUpdateMode, refused);
    open(connection);
    m_window->handleStartAction();
    m_f->advance(0.1);
    if (refused) {
        QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_REQUEST_FAIL"));
        QVERIFY(m_window->isCancelEnabled());
        // The text names the button as the window titles it now.
        QCOMPARE(m_window->cancelTitle(), text("DONE_BUTTON_TITLE"));
        QVERIFY(m_window->statusText().contains(QStringLiteral("Press %1 ").arg(m_window->cancelTitle())));
    }
    // failsBy counts from Start, and 0.1 s of it has already passed.
    m_f->advance(failsBy - 0.1);
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::failed);
    QCOMPARE(m_window->statusText(), status);
    QCOMPARE(m_window->cancelTitle(), text("CANCEL_BUTTON_TITLE"));
    QVERIFY(m_window->isCancelEnabled());
    QVERIFY(!m_window->isStartEnabled());
    QVERIFY(!m_window->isRequestTimerRunning());
    QVERIFY(!m_window->isRadioTimerRunning());
    QCOMPARE(m_window->radioText(), QString());
    QVERIFY(m_f->env.hasConsoleLine(log));
    QCOMPARE(m_f->env.systemLogLines.contains("Log Reset Radio 0 Normal"), radiosReset);
    QCOMPARE(m_window->distressMode(), radiosReset);

    // Long enough for any pending late check to have fired; a failed update must not turn into a
    // success alert.
    m_f->advance(30);
    QVERIFY(m_f->env.alerts.shown.isEmpty());
    m_window->handleCancelAction();
    QCOMPARE(m_closed.size(), 1);
    QVERIFY(!m_closed[0].success);
}

void TestPedometerUpdateWindow::watchdogCountsFromTheLastStateReport()
{
    // Uploading is reported 2.55 s after Start; progress reports do not restart the watchdog.
    const auto connection = addPedometer(7, Outcome::Silent);
    open(connection);
    m_window->handleStartAction();
    // The timeout is due at 2.55 + 20 = 22.55 s. The checks sit 0.05 s on either side, at 22.5 and
    // 22.6 s, so a watchdog restarted by progress at 3.05 s would still be running at the second
    // one.
    m_f->advance(22.5);
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::started);
    m_f->advance(0.1);
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::failed);
}

void TestPedometerUpdateWindow::missingConfirmationSucceedsSixSecondsLater()
{
    const auto connection = addPedometer(7, Outcome::NoConfirmation);
    open(connection);
    m_window->handleStartAction();
    m_f->advance(3.6); // the progress of 1.0 came at 3.55 s
    QVERIFY(!m_window->success());
    // The late check is due 6 s after the full progress, at 3.55 + 6 = 9.55 s. This step stops at
    // 9.5 s, and the next one passes it at 9.6 s.
    m_f->advance(5.9);
    QVERIFY(!m_window->success());
    m_f->advance(0.1);
    QVERIFY(m_window->success());
    QVERIFY(m_f->env.hasConsoleLine("DID NOT RECEIVE TX BACK FROM UPLOAD. But still above threshold."));
    QCOMPARE(m_f->env.alerts.shown.size(), 1);
}

void TestPedometerUpdateWindow::lateCheckAfterAFailureStaysAFailure()
{
    const auto ota = startUploadToASilentPedometer();
    QVERIFY(ota);
    m_window->antFSConnectionUploadProgress(ota, 0.989); // below the threshold: no check
    // Starts the six-second late check. The failure that follows must win over it, which the 7 s
    // wait below confirms.
    m_window->antFSConnectionUploadProgress(ota, 0.995);
    m_window->antFSConnectionDidReceiveResponse(ota, KYTAntFsResponseUploadFailed);
    QCOMPARE(m_window->statusText(), kRetap);
    m_f->advance(7);
    QVERIFY(!m_window->success());
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::failed);
    QCOMPARE(m_window->statusText(), kRetap);
    QVERIFY(m_f->env.alerts.shown.isEmpty());
    QVERIFY(!m_f->env.hasConsoleLine("DID NOT RECEIVE TX BACK"));
}

void TestPedometerUpdateWindow::lateConfirmationSucceedsOnce()
{
    const auto ota = startUploadToASilentPedometer();
    QVERIFY(ota);
    m_window->antFSConnectionDidReceiveResponse(ota, KYTAntFsResponseUploadFailed);
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::failed);
    // The pedometer's own confirmation outranks an earlier failure, unlike the late check, which
    // leaves a failure standing.
    m_window->antFSConnectionDidReceiveResponse(ota, KYTAntFsResponseUploadSucceeded);
    QVERIFY(m_window->success());
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_SUCCESS"));
    // A repeated confirmation must not raise a second alert, or answering would close the window
    // twice.
    m_window->antFSConnectionDidReceiveResponse(ota, KYTAntFsResponseUploadSucceeded);
    // A failure after the success does not undo it either.
    m_window->antFSConnectionDidReceiveResponse(ota, KYTAntFsResponseUploadFailed);
    QVERIFY(m_window->success());
    QCOMPARE(m_f->env.alerts.shown.size(), 1);
    m_f->env.alerts.answerSheet(AlertFirstButton);
    QCOMPARE(m_closed.size(), 1);
    QVERIFY(m_closed[0].success);
}

void TestPedometerUpdateWindow::onlyTheAskedPedometerIsAdopted()
{
    const auto asked = addPedometer(7, Outcome::Silent);
    const auto other = addPedometer(8);
    open(asked);
    // Before the request not even the asked pedometer's connection is taken.
    m_f->sim().addFirmwareConnection(asked);
    QVERIFY(!m_window->otaConnection());
    m_window->handleStartAction();
    m_f->advance(0.5);
    const auto foreign = m_f->sim().addFirmwareConnection(other);
    QVERIFY(!m_window->otaConnection());
    // No delegate means the window did not attach itself to the other pedometer's connection, so
    // that connection has nobody to report to.
    QVERIFY(!foreign->antFsDelegate());
    m_f->advance(1.0);
    QVERIFY(m_window->otaConnection());
    QCOMPARE(m_window->otaConnection()->deviceNumber(), 7);
    // Reports of the foreign connection do not reach the update.
    m_window->antFSConnectionDidReceiveResponse(foreign, KYTAntFsResponseUploadSucceeded);
    QVERIFY(!m_window->success());
}

void TestPedometerUpdateWindow::closeReports_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("attempted");
    QTest::newRow("before Start") << "before" << false;
    // Start was pressed, but the pedometer refused the request, so the update does not count as
    // attempted.
    QTest::newRow("after a refused request") << "refused" << false;
    QTest::newRow("after a failure") << "failure" << true;
}

void TestPedometerUpdateWindow::closeReports()
{
    QFETCH(QString, when);
    QFETCH(bool, attempted);
    const auto connection = addPedometer(7, Outcome::LinkFailed, true, when == "refused");
    open(connection);
    if (when != "before") {
        m_window->handleStartAction();
        // A refusal shows within 0.1 s; the link failure needs the firmware connection first, so
        // it gets 3 s.
        m_f->advance(when == "refused" ? 0.1 : 3.0);
    }
    QVERIFY(m_window->isCancelEnabled());
    m_window->handleCancelAction();
    QCOMPARE(m_closed.size(), 1);
    QCOMPARE(m_closed[0].connection, connection);
    QVERIFY(!m_closed[0].success);
    QCOMPARE(m_closed[0].attempted, attempted);
    // Closing logs this radio reset in all three rows, even when no update was started.
    QVERIFY(m_f->env.systemLogLines.contains("Log Reset Radio 0 Update"));
}

void TestPedometerUpdateWindow::closeStopsTimersAndObservers()
{
    const auto connection = addPedometer(7, Outcome::NoConfirmation);
    open(connection);
    m_window->handleStartAction();
    // Full progress came at 3.55 s, so the late check is pending when the window closes.
    m_f->advance(3.6);
    QVERIFY(m_window->isRequestTimerRunning() || m_window->isRadioTimerRunning());
    // The callback closes the window again from inside its own close, which must not recurse or
    // fail. It also replaces the recording callback from open().
    m_window->setOnCloseWindow([this](const KYTPedometerConnectionPtr&, bool, bool) { m_window->close(); });
    m_window->handleCancelAction();
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_window->isRequestTimerRunning());
    QVERIFY(!m_window->isRadioTimerRunning());
    m_f->advance(30);
    // The late check of the closed attempt lapsed.
    QVERIFY(!m_window->success());
    QVERIFY(m_f->env.alerts.shown.isEmpty());
}

void TestPedometerUpdateWindow::closeTakesTheSuccessAlertAlong()
{
    const auto connection = addPedometer(7);
    open(connection);
    m_window->handleStartAction();
    m_f->advance(5);
    QVERIFY(m_window->success());
    QVERIFY(m_f->env.alerts.hasOpenSheet());
    // The hub went away: the set-up screen closes the window without its callback.
    m_window->close();
    QVERIFY(!m_f->env.alerts.hasOpenSheet());
    QVERIFY(m_closed.isEmpty());
}

void TestPedometerUpdateWindow::distressStartWithoutFirmwareConnectionStalls()
{
    const auto connection = addPedometer(7);
    m_window = PedometerUpdateWindow::create();
    m_window->setBundle(PedometerFirmwareBundle::currentFirmware());
    m_window->setDistressMode(true);
    // This is the pedometer's ordinary connection, not a firmware connection. A distress start
    // sends no update request, so nothing moves until the watchdog fires after 20 s.
    m_window->setDistressConnection(connection);
    m_window->handleStartAction();
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_PREPARING"));
    m_f->advance(19.9);
    QVERIFY(!m_window->isStartEnabled() && !m_window->isCancelEnabled());
    m_f->advance(0.2);
    QCOMPARE(m_window->statusText(), kRetap + ' ');
    QVERIFY(m_f->env.systemLogLines.contains("Log Reset Radio 0 Normal"));
    QVERIFY(m_window->distressMode());
    QVERIFY(m_f->journalWith("RequestPedometerDFU").isEmpty());
}

void TestPedometerUpdateWindow::distressStartUploadsDirectly()
{
    m_f->sim().addHub({});
    const auto pedometer = addPedometer(7);
    const auto ota = m_f->sim().addFirmwareConnection(pedometer);
    m_window = PedometerUpdateWindow::create();
    m_window->setBundle(PedometerFirmwareBundle::currentFirmware());
    m_window->setDistressMode(true);
    // Given a firmware connection, Start adopts it at once and skips the request. The status is
    // already the linking text while progress is still 0.0, since no state has been reported yet.
    m_window->setDistressConnection(ota);
    m_window->handleStartAction();
    QCOMPARE(m_window->otaConnection(), ota);
    QCOMPARE(m_window->statusText(), text("VELKO_UPDATE_REQUEST"));
    QCOMPARE(m_window->progress(), 0.0);
    m_f->advance(4);
    QVERIFY(m_window->success());
    // Success leaves distress mode, in contrast to the timeout, which keeps it on.
    QVERIFY(!m_window->distressMode());
    QCOMPARE(m_f->journalWith("issueLinkCommand").size(), 1);
    // The window stops observing the hub's ANT-FS radio event once the link is under way.
    QVERIFY(!m_f->journalWith("removeZoppRadioEventObserver 64").isEmpty());
}

void TestPedometerUpdateWindow::resetLeavesDistressModeOff()
{
    const auto connection = addPedometer(7);
    m_window = PedometerUpdateWindow::create();
    m_window->setDistressMode(true);
    m_window->setDistressConnection(connection);
    m_window->handleStartAction();
    // Runs past the 20 s watchdog, so startUP() resets a failed update and not a fresh window.
    m_f->advance(21);
    QVERIFY(m_window->distressMode());
    // Clears the failure, the status and the distress mode, but keeps the distress connection and
    // starts the radio timer again.
    m_window->startUP();
    QVERIFY(!m_window->distressMode());
    QCOMPARE(m_window->distressConnection(), KYTSensorConnectionPtr(connection));
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::notStarted);
    QVERIFY(m_window->isStartEnabled() && m_window->isCancelEnabled());
    QCOMPARE(m_window->statusText(), QString());
    QVERIFY(m_window->isRadioTimerRunning());
}

void TestPedometerUpdateWindow::radioBands_data()
{
    // The rows sit on both sides of each limit: Good down to -7, Marginal from -8 to -14, Poor
    // from -15 to -40. The empty line at -41 means that no band matches.
    QTest::addColumn<int>("rssi");
    QTest::addColumn<QString>("line");
    QTest::newRow("-7") << -7 << "Radio Signal: Good";
    QTest::newRow("-8") << -8 << "Radio Signal: Marginal";
    QTest::newRow("-14") << -14 << "Radio Signal: Marginal";
    QTest::newRow("-15") << -15 << "Radio Signal: Poor";
    QTest::newRow("-40") << -40 << "Radio Signal: Poor";
    QTest::newRow("-41") << -41 << "";
}

void TestPedometerUpdateWindow::radioBands()
{
    QFETCH(int, rssi);
    QFETCH(QString, line);
    const auto connection = addPedometer(7);
    open(connection);
    // Sets a known line first, so that the -41 row can tell an unchanged line from an empty one.
    connection->setRssi(-3);
    m_f->advance(0.5);
    QCOMPARE(m_window->radioText(), QStringLiteral("Radio Signal: Good"));
    connection->setRssi(rssi);
    m_f->advance(0.5);
    // Below the bands the line keeps what it showed.
    QCOMPARE(m_window->radioText(), line.isEmpty() ? QStringLiteral("Radio Signal: Good") : line);
}

void TestPedometerUpdateWindow::radioLineFallsBackToTheFirmwareConnection()
{
    const auto connection = addPedometer(7, Outcome::Silent);
    open(connection);
    m_window->handleStartAction();
    m_f->advance(1.5);
    QVERIFY(m_window->otaConnection());
    // -60 lies below the bands, so the pedometer's own value gives no line and the firmware
    // connection's -12 supplies Marginal.
    connection->setRssi(-60);
    m_window->otaConnection()->setRssi(-12);
    m_f->advance(0.5);
    QCOMPARE(m_window->radioText(), QStringLiteral("Radio Signal: Marginal"));

    // Without a pedometer connection the line is empty.
    m_window->setConnection(nullptr);
    m_f->advance(0.5);
    QCOMPARE(m_window->radioText(), QString());
}

void TestPedometerUpdateWindow::unhandledStatesAndResponsesChangeNothing()
{
    const auto connection = addPedometer(7, Outcome::Silent);
    open(connection);
    m_window->handleStartAction();
    // The next simulated report is due at 2.55 s and the clock does not move again in this test,
    // so any change below could come only from the calls made here.
    m_f->advance(2.1); // transport reported
    const auto ota = m_window->otaConnection();
    const QString status = m_window->statusText();
    const double progress = m_window->progress();
    for (qint64 state : {3, 4, 7})
        m_window->antFSConnectionDidChangeState(ota, state);
    m_window->antFSConnectionDidReceiveResponse(ota, 99);
    QCOMPARE(m_window->statusText(), status);
    QCOMPARE(m_window->progress(), progress);
    QCOMPARE(m_window->updateState(), PedometerUpdateWindow::UpdateState::started);
    QCOMPARE(m_window->filesAvailableForUpload(), 1);
    QCOMPARE(m_window->firmwareUploadRetryAttempts(), quint8(13));
    QCOMPARE(m_window->sufForFirmwareType(5, ota)->path(), FirmwareResources::pedometerImagePath());
}

void TestPedometerUpdateWindow::dialogShowsTheUpdate()
{
    // The dialog needs a parent to be window-modal to. The presenter keeps a pointer to this local
    // widget, so it is cleared again at the end, before the widget goes out of scope.
    QWidget mainWindow;
    AlertPresenter::setParentWindow(&mainWindow);
    const auto connection = addPedometer(7);
    open(connection);
    auto* dialog = m_window->window();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->startButton()->text(), text("START_BUTTON_TITLE"));
    QVERIFY(!dialog->progressIndicator()->isVisible());

    dialog->startButton()->click();
    QCOMPARE(dialog->statusLabel()->text(), text("VELKO_UPDATE_PREPARING"));
    QVERIFY(!dialog->startButton()->isEnabled());
    QCOMPARE(dialog->cancelButton()->text(), text("DONE_BUTTON_TITLE"));
    m_f->advance(3.1);
    QVERIFY(dialog->progressIndicator()->isVisible());
    // The bar counts in thousandths: progress 0.5, reported 3.05 s after Start, shows as 500.
    QCOMPARE(dialog->progressIndicator()->value(), 500);

    m_window->close();
    QVERIFY(!dialog->isVisible());
    AlertPresenter::setParentWindow(nullptr);
}

// Supplies main() with an application object, which the dialog test needs for its widgets. The moc
// include must follow the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestPedometerUpdateWindow)
#include "tst_pedometerupdatewindow.moc"
