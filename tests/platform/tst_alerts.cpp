/*
 * Checks that a test can decide how alerts, sheets and file panels are answered and can look up
 * afterwards what was shown. While a TestEnvironment exists, its `alerts` member stands behind
 * AlertPresenter::shared(), so callers use the presenter as usual and the test scripts and reads
 * `env.alerts`. The string lookup test at the end needs no environment.
 */
#include "Strings.h"
#include "TestEnvironment.h"

#include <QtTest>

class AlertsTest : public QObject {
    Q_OBJECT
private slots:
    void responsesFollowButtonOrder_data();
    void responsesFollowButtonOrder();
    void recordsWhatWasShown();
    void panelsAnswerFromTheirQueue();
    void missingStringKeyGivesTheKey();
};

void AlertsTest::responsesFollowButtonOrder_data()
{
    QTest::addColumn<int>("scripted");
    // Responses count up from 1000 in the order of the button list, so the third button is 1002.
    QTest::newRow("first button") << 1000;
    QTest::newRow("second button") << 1001;
    QTest::newRow("third button") << 1002;
}

void AlertsTest::responsesFollowButtonOrder()
{
    QFETCH(int, scripted);
    TestEnvironment env;
    env.alerts.answer(scripted);
    Alert alert;
    alert.buttons = QStringList{"Convert", "Create New", "Find Other"};
    QCOMPARE(AlertPresenter::shared().runModal(alert), scripted);
}

void AlertsTest::recordsWhatWasShown()
{
    TestEnvironment env;
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = "Welcome";
    alert.buttons = QStringList{"OK"};
    AlertPresenter::shared().runModal(alert);
    int answer = 0;
    // A sheet answers through its callback, so `answer` stays 0 until answerSheet() delivers a
    // response.
    AlertPresenter::shared().beginSheet(alert, [&](int response) { answer = response; });
    env.alerts.answerSheet(1001);
    QCOMPARE(answer, 1001);
    QCOMPARE(env.alerts.shown.size(), 2);
    QCOMPARE(env.alerts.shown[0].alert.messageText, QString("Welcome"));
    QVERIFY(!env.alerts.shown[0].asSheet);
    QVERIFY(env.alerts.shown[1].asSheet);
}

void AlertsTest::panelsAnswerFromTheirQueue()
{
    TestEnvironment env;
    env.alerts.answerPanel(QString("/tmp/a.db"));
    SavePanel panel;
    panel.requiredSuffix = "db";
    QCOMPARE(AlertPresenter::shared().runSavePanel(panel), std::optional<QString>("/tmp/a.db"));
    // The save panel has used up the only queued answer, so this one gets no path, but it is still
    // recorded.
    QCOMPARE(AlertPresenter::shared().runOpenPanel({}), std::optional<QString>());
    QCOMPARE(env.alerts.savePanels.size(), 1);
    QCOMPARE(env.alerts.openPanels.size(), 1);
}

void AlertsTest::missingStringKeyGivesTheKey()
{
    QCOMPARE(Strings::localized("NO_SUCH_KEY_ANYWHERE"), QString("NO_SUCH_KEY_ANYWHERE"));
    QCOMPARE(Strings::localized("OK_BUTTON_TITLE"), QString("OK"));
}

QTEST_GUILESS_MAIN(AlertsTest)
#include "tst_alerts.moc"
