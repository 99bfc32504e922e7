/*
 * Puts a real UploadDataLink among otherwise recording parts and checks how it and AppDelegate
 * decide tab switches together. A list of failed reads in the upload status makes the guard ask
 * before the upload tab is left, and the answer decides whether that list survives. An active hub
 * or a counted reader makes the delegate ready, which opens the set-up tab. The two objects need
 * each other: the delegate takes the link in its parts, and the link is given the delegate
 * afterwards.
 */
#include "../hardware/UploadFixture.h"
#include "AppDelegate.h"
#include "RecordingParts.h"
#include "Strings.h"
#include "UploadDataLink.h"

#include <QtTest>

// The upload tab inside the shell: the tab guard asks its incomplete-upload warning, and the
// set-up tab opens once hardware is there.
class UploadTabTest : public QObject {
    Q_OBJECT
private slots:
    void guardAsksTheIncompleteUploadWarning_data();
    void guardAsksTheIncompleteUploadWarning();
    void setupTabOpensWithAHubOrAReader_data();
    void setupTabOpensWithAHubOrAReader();
};

void UploadTabTest::guardAsksTheIncompleteUploadWarning_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("leaves");
    // In this warning 1000 is Cancel and 1001 is OK, so the lower number is the one that refuses
    // the switch.
    QTest::newRow("Cancel stays on the tab") << 1000 << false;
    QTest::newRow("OK leaves and drops the list") << 1001 << true;
}

void UploadTabTest::guardAsksTheIncompleteUploadWarning()
{
    QFETCH(int, answer);
    QFETCH(bool, leaves);
    TestEnvironment env;
    UploadDatabase db(env);
    const PeClassPtr peClass = db.addClass(QStringLiteral("Gym"));
    const RosterPtr ann = db.addStudent(peClass, QStringLiteral("Ann"), QStringLiteral("Lee"), 4);
    RecordingParts recording;
    UploadDataLink upload;
    ShellParts parts = recording.parts();
    // Replaces just the upload part; the others go on recording.
    parts.upload = &upload;
    AppDelegate delegate(parts);
    upload.setAppDelegate(&delegate);
    delegate.didSelectTab(AppDelegate::UploadTab);

    // Nothing failed: leaving asks nothing.
    QVERIFY(delegate.shouldSelectTab(AppDelegate::ReportsTab, QStringLiteral("Reports")));
    QVERIFY(env.alerts.shown.isEmpty());

    upload.status().updatePedometerBadReadList(QList<RosterPtr>{ann});
    QVERIFY(upload.hasBadPedometerReads());
    // The answer is prepared before the guard runs, because the question is asked inside
    // shouldSelectTab.
    env.alerts.answer(answer);
    QCOMPARE(delegate.shouldSelectTab(AppDelegate::ReportsTab, QStringLiteral("Reports")), leaves);
    QCOMPARE(env.alerts.shown.size(), 1);
    // The line break after the name is part of the check: the warning ends each listed name with
    // one.
    QVERIFY(env.alerts.shown.first().alert.informativeText.contains(QStringLiteral("Ann Lee\n")));
    // OK empties the list of failed reads, while Cancel keeps it.
    QCOMPARE(upload.hasBadPedometerReads(), !leaves);

    // Answered with OK, the next switch goes without a question; with Cancel it asks again.
    env.alerts.answer(1001);
    QVERIFY(delegate.shouldSelectTab(AppDelegate::ClassSetupTab, QStringLiteral("Class Setup")));
    // After OK the list is empty and the count stays at 1. After Cancel the list still holds Ann,
    // so a second alert makes it 2.
    QCOMPARE(env.alerts.shown.size(), leaves ? 1 : 2);
}

void UploadTabTest::setupTabOpensWithAHubOrAReader_data()
{
    QTest::addColumn<bool>("hub");
    QTest::addColumn<qint64>("readers");
    QTest::addColumn<bool>("ready");
    QTest::newRow("nothing yet") << false << qint64(0) << false;
    QTest::newRow("a paired hub became active") << true << qint64(0) << true;
    QTest::newRow("a USB reader is attached") << false << qint64(1) << true;
}

void UploadTabTest::setupTabOpensWithAHubOrAReader()
{
    QFETCH(bool, hub);
    QFETCH(qint64, readers);
    QFETCH(bool, ready);
    TestEnvironment env;
    RecordingParts recording;
    UploadDataLink upload;
    ShellParts parts = recording.parts();
    parts.upload = &upload;
    AppDelegate delegate(parts);
    upload.setAppDelegate(&delegate);
    // Fixed counts replace the hardware. The hub count is 0 in every row, so the hub row becomes
    // ready through hubIsActive and not through a count.
    upload.status().setReaderCountSource([=] { return readers; });
    upload.status().setHubCountSource([] { return qint64(0); });

    const QString label = AppDelegate::setupTabDetectingLabel();
    // Nothing has been reported yet, so the set-up tab is refused in each row, also where the
    // reader source would already give 1.
    QVERIFY(!delegate.shouldSelectTab(AppDelegate::PedometerSetupTab, label));
    if (hub)
        upload.hubIsActive();
    // The reader count reaches the delegate through this update.
    upload.updateReadersAndHubCount();
    QCOMPARE(delegate.setupReady(), ready);
    QCOMPARE(delegate.shouldSelectTab(AppDelegate::PedometerSetupTab, label), ready);
    // A reader makes the set-up ready without making a hub active, so the two states are checked
    // apart.
    QCOMPARE(delegate.isHubActive() != 0, hub);
}

QTEST_MAIN(UploadTabTest)
#include "tst_uploadtab.moc"
