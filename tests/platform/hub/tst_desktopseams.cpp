/*
 * Checks the points where the program meets the desktop: notifications and the request to stay
 * awake. Two tests put a recording object in place of the shared one, call through shared(), and
 * look at what was recorded. They hand back null at the end, because the recorder is a local
 * object and the shared pointer must not outlive it. The third looks at the D-Bus arguments
 * without sending them.
 */
#include "DBusDesktopNotifications.h"
#include "DesktopNotifications.h"
#include "IdleSleepInhibitor.h"
#include "TestEnvironment.h"

#include <QtTest>

class TestDesktopSeams : public QObject {
    Q_OBJECT

private slots:
    void noticesAreKeptUntilRemoved();
    void hubTextsReachTheDesktopAsPlainText();
    void testsSeeTheSleepRequest();
};

void TestDesktopSeams::noticesAreKeptUntilRemoved()
{
    TestEnvironment env;
    RecordedDesktopNotifications notes;
    DesktopNotifications::setShared(&notes);
    const auto first = DesktopNotifications::shared().deliver("Hub connected", "ready");
    env.scheduler.advanceSeconds(5);
    const auto second = DesktopNotifications::shared().deliver("Hub disconnected", "gone");
    QCOMPARE(notes.delivered().size(), 2);
    // The time comes from the simulated clock, so it can be compared exactly.
    QCOMPARE(notes.delivered()[1].deliveredAt, env.scheduler.now());
    notes.remove(first);
    QCOMPARE(notes.delivered().size(), 1);
    // Removal goes by id, so the later notice must be the one left.
    QCOMPARE(notes.delivered()[0].id, second);
    DesktopNotifications::setShared(nullptr);
}

void TestDesktopSeams::hubTextsReachTheDesktopAsPlainText()
{
    DesktopNotifications::Note note{1, QStringLiteral("Hub <i>A</i>"), QStringLiteral("Gym <b>&</b> Co"), {}};
    const QVariantList args = DBusDesktopNotifications::notifyArguments(note);
    // These are the arguments of the freedesktop Notify call, in its order: 3 is the summary, 4
    // the body, 5 the actions and 7 the timeout.
    QCOMPARE(args.size(), 8);
    QCOMPARE(args[0].toString(), QStringLiteral("Varnix"));
    QCOMPARE(args[3].toString(), QStringLiteral("Hub <i>A</i>"));
    // The body may contain markup, so a hub's text is escaped there. The summary is plain text,
    // and escaping it would show the entities to the user.
    QCOMPARE(args[4].toString(), QStringLiteral("Gym &lt;b&gt;&amp;&lt;/b&gt; Co"));
    QCOMPARE(args[5].toStringList(), QStringList());
    // A timeout of -1 leaves the duration to the notification server.
    QCOMPARE(args[7].toInt(), -1);
}

void TestDesktopSeams::testsSeeTheSleepRequest()
{
    RecordingIdleSleepInhibitor inhibitor;
    IdleSleepInhibitor::setShared(&inhibitor);
    QVERIFY(IdleSleepInhibitor::shared().inhibitIdleSleep("Collecting Pedometer Data"));
    QCOMPARE(inhibitor.reasons, QStringList{"Collecting Pedometer Data"});
    IdleSleepInhibitor::setShared(nullptr);
}

QTEST_GUILESS_MAIN(TestDesktopSeams)
#include "tst_desktopseams.moc"
