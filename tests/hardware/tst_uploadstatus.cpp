/*
 * Checks how HardwareStatus turns hardware and upload events into calls on its host.
 * FakeUploadHost records those calls, so a test feeds the status an event and then reads the
 * texts, sorts, labels or counts that arrived. The class selection and the bad-read list are the
 * state carried between calls: the first sets the "of" figure of the counter, the second decides
 * whether a warning is asked at all.
 */
#include "UploadFixture.h"

#include "KYTHardwareConnector.h"
#include "KYTPedometerConnection.h"
#include "Strings.h"

#include <QtTest>

// The main window's upload status: the recorded counter, the incomplete-upload warning, and
// the set-up tab that opens once hardware is there.
class UploadStatusTest : public QObject {
    Q_OBJECT
private slots:
    void recordedCounterWithClass();
    void recordedCounterWithoutClassKeepsTheLine();
    void incompleteUploadWarning_data();
    void incompleteUploadWarning();
    void emptyBadReadListAsksNothing();
    void hubIsActiveOpensSetupAndHearsDistressOnce();
    void readerAttachedOpensSetup_data();
    void readerAttachedOpensSetup();
};

// The first figure is a running total kept by the status, the second the size of the class
// selected at the time of the update. Adding 0 still writes the line, which is how "0 of 3" gets
// on screen.
void UploadStatusTest::recordedCounterWithClass()
{
    TestEnvironment env;
    UploadDatabase db(env);
    QVERIFY(db.ok);
    db.selection.setPeClass(db.addNumberedClass(QStringLiteral("Gym"), {1, 2, 3}));
    FakeUploadHost host;
    HardwareStatus status(host);

    status.clearWorkoutsRecordedTextField();
    status.updateWorkoutsRecordedAddingCount(0);
    QCOMPARE(host.lastRecordedText(), QStringLiteral("Workouts Recorded: 0 of 3"));
    status.updateWorkoutsRecordedAddingCount(1);
    status.updateWorkoutsRecordedAddingCount(1);
    QCOMPARE(status.workoutsRecordedText(), QStringLiteral("Workouts Recorded: 2 of 3"));
    QCOMPARE(host.lastRecordedText(), QStringLiteral("Workouts Recorded: 2 of 3"));
    // One sort for each of the three updates, the one that added 0 included; clearing asks for
    // none.
    QCOMPARE(host.sorts, 3);

    // The total runs on across a class change, until it is cleared.
    db.selection.setPeClass(db.addNumberedClass(QStringLiteral("Dance"), {7, 8}));
    status.updateWorkoutsRecordedAddingCount(1);
    // The total of 2 from the first class plus 1 is set against the 2 students of the new class,
    // so the first figure can exceed the second.
    QCOMPARE(host.lastRecordedText(), QStringLiteral("Workouts Recorded: 3 of 2"));
    status.clearWorkoutsRecordedTextField();
    QCOMPARE(status.totalWorkoutsRecorded(), 0);
    QCOMPARE(host.lastRecordedText(), QString());
}

// Without a class there is no size to show, so no text is sent, but the count is still added and
// the sort still asked for.
void UploadStatusTest::recordedCounterWithoutClassKeepsTheLine()
{
    TestEnvironment env;
    UploadDatabase db(env);
    FakeUploadHost host;
    HardwareStatus status(host);

    status.updateWorkoutsRecordedAddingCount(2);
    QCOMPARE(status.totalWorkoutsRecorded(), 2);
    QVERIFY(host.recordedTexts.isEmpty());
    QCOMPARE(host.sorts, 1);
}

// The answers number the buttons in the order they are added: 1000 is the first, Cancel, and 1001
// the second, OK.
void UploadStatusTest::incompleteUploadWarning_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("Cancel keeps the user and the list") << 1000 << false;
    QTest::newRow("OK drops the list") << 1001 << true;
}

void UploadStatusTest::incompleteUploadWarning()
{
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    TestEnvironment env;
    UploadDatabase db(env);
    const PeClassPtr peClass = db.addClass(QStringLiteral("Gym"));
    const RosterPtr ann = db.addStudent(peClass, QStringLiteral("Ann"), QStringLiteral("Lee"), 4);
    const RosterPtr bo = db.addStudent(peClass, QStringLiteral("Bo"), QStringLiteral("Chan"), 5);
    FakeUploadHost host;
    HardwareStatus status(host);
    Strings::setText(QStringLiteral("INCOMPLETE_PED_UPLOAD_INFO"), QStringLiteral("Missing:\n%1"));

    // Bo is put before Ann on purpose: the warning lists the names in the order of the list given,
    // not by name or by creation.
    status.updatePedometerBadReadList(QList<RosterPtr>{bo, ann});
    QCOMPARE(host.forgets, 1);
    // The answer is laid down before the call because this warning is not a sheet:
    // showBadUploadPedometerWarning returns the decision itself, so there is no moment afterwards
    // at which to answer.
    env.alerts.answer(answer);
    QCOMPARE(status.showBadUploadPedometerWarning(), goesOn);

    QCOMPARE(env.alerts.shown.size(), 1);
    const Alert alert = env.alerts.shown.first().alert;
    QVERIFY(!env.alerts.shown.first().asSheet);
    QCOMPARE(alert.style, AlertStyle::Informational);
    QCOMPARE(alert.messageText, Strings::localized(QStringLiteral("INCOMPLETE_PED_UPLOAD_TITLE")));
    QCOMPARE(alert.informativeText, QStringLiteral("Missing:\nBo Chan\nAnn Lee\n"));
    QCOMPARE(alert.buttons, QStringList({Strings::localized(QStringLiteral("CANCEL_BUTTON_TITLE")),
                                         Strings::localized(QStringLiteral("OK"))}));
    // Going on empties the optional altogether; Cancel leaves the list in place.
    QCOMPARE(status.badPedometerReads().has_value(), !goesOn);
}

// No list at all and a list without entries are separate states, and both must let the caller go
// on without a question.
void UploadStatusTest::emptyBadReadListAsksNothing()
{
    TestEnvironment env;
    FakeUploadHost host;
    HardwareStatus status(host);
    QVERIFY(status.showBadUploadPedometerWarning());
    status.updatePedometerBadReadList(QList<RosterPtr>{});
    QVERIFY(status.showBadUploadPedometerWarning());
    QVERIFY(env.alerts.shown.isEmpty());
}

void UploadStatusTest::hubIsActiveOpensSetupAndHearsDistressOnce()
{
    TestEnvironment env;
    FakeUploadHost host;
    HardwareStatus status(host);
    QVERIFY(!status.isSetupReady());

    // The second call must not add a second label or a second distress listener, yet it does start
    // the scan again, hence two log lines but one label.
    status.hubIsActive();
    status.hubIsActive();
    QVERIFY(status.isHubActive());
    QVERIFY(status.isSetupReady());
    QCOMPARE(host.setupLabels, QStringList{QStringLiteral("Pedometer Setup")});
    QCOMPARE(env.systemLogLines.count(QStringLiteral("Log Start scanning across all channels")), 2);

    auto pedometer = std::make_shared<KYTPedometerConnection>();
    KYTHardwareConnector::sharedConnector().broadcastDistress(pedometer);
    // The distress is looked for only after the due work has run. A listener registered twice
    // would make the host hear it twice here.
    env.scheduler.runDue();
    QCOMPARE(host.distressed.size(), 1);
    QCOMPARE(host.distressed.first(), KYTSensorConnectionPtr(pedometer));
}

// Readers and hubs are counted separately because only a reader opens the set-up tab by its count.
void UploadStatusTest::readerAttachedOpensSetup_data()
{
    QTest::addColumn<qint64>("readers");
    QTest::addColumn<qint64>("hubs");
    QTest::addColumn<bool>("ready");
    QTest::newRow("nothing attached") << qint64(0) << qint64(0) << false;
    QTest::newRow("a USB reader") << qint64(1) << qint64(0) << true;
    // A connected hub alone waits for the hub manager's news that it is active.
    QTest::newRow("a hub counted") << qint64(0) << qint64(1) << false;
}

void UploadStatusTest::readerAttachedOpensSetup()
{
    QFETCH(qint64, readers);
    QFETCH(qint64, hubs);
    QFETCH(bool, ready);
    TestEnvironment env;
    FakeUploadHost host;
    HardwareStatus status(host);
    // The counts are pulled through these callbacks when updateReadersAndHubCount runs, so they
    // must be set before it.
    status.setReaderCountSource([=] { return readers; });
    status.setHubCountSource([=] { return hubs; });

    status.updateReadersAndHubCount();
    QCOMPARE(host.readers, readers);
    QCOMPARE(host.hubs, hubs);
    QCOMPARE(status.isSetupReady(), ready);
    QCOMPARE(host.setupLabels.size(), ready ? 1 : 0);
    // Counting hubs does not make one active, even in the row with a hub; that takes hubIsActive.
    QVERIFY(!status.isHubActive());
}

QTEST_MAIN(UploadStatusTest)
#include "tst_uploadstatus.moc"
