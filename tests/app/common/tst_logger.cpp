/*
 * Checks the exact lines the logger writes to the console and what it passes on to the usage
 * reporting client. TestEnvironment collects the console lines and fixes the clock, so whole lines
 * can be compared, time stamp included. A RecordingClient takes the place of the shared client
 * while a test logs, and the static conversions for enumerations and version numbers are checked
 * without either.
 */
#include "Diagnostics.h"
#include "TestEnvironment.h"
#include "UsageReportingClient.h"
#include "VarnixLogger.h"

#include <QtTest>

namespace {
// Lives on the test's stack while setShared() holds its address, so a test must reset the shared
// client before returning. The reset stands ahead of the comparisons because a failing QCOMPARE
// leaves the function at once.
class RecordingClient : public UsageReportingClient {
public:
    void logCustomEvent(const QString& name, const QVariantMap& attributes) override
    {
        events << name;
        lastAttributes = attributes;
    }
    void logContentView(const QString& name, const QString& type, const QString& id,
                        const QVariantMap&) override
    {
        views << QStringList{name, type, id}.join('|');
    }
    QStringList events, views;
    QVariantMap lastAttributes;
};

// The scheduler's virtual clock starts at 09:00 local time (America/Chicago in the tests).
const QString kDate = QStringLiteral("2015-03-09 14:00:00 +0000");
// Gives the form "version (build)", for example "1.0.0 (1)", read from Diagnostics so that the
// tests need no change when the version does.
QString appVersion() { return Diagnostics::appVersion() + " (" + Diagnostics::appBuild() + ")"; }
} // namespace

class LoggerTest : public QObject {
    Q_OBJECT
private slots:
    void localLogLine_data();
    void localLogLine();
    void viewLine();
    void eventReplacesCallerVersion();
    void enumerations();
    void systemVersionParts_data();
    void systemVersionParts();
};

void LoggerTest::localLogLine_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with function") << "-[AppDelegate open]"
                                   << "Log KYT: " + kDate + " Varnix [-[AppDelegate open]]: hello";
    // A null function name drops the bracketed part together with its space. The time reads 14:00
    // because Chicago is on summer time, UTC-5, on 9 March 2015.
    QTest::newRow("without function") << QString() << "Log KYT: " + kDate + " Varnix: hello";
}

void LoggerTest::localLogLine()
{
    QFETCH(QString, function);
    QFETCH(QString, expected);
    TestEnvironment env;
    VarnixLogger::common().localLog("hello", function);
    QCOMPARE(env.consoleLines, QStringList{expected});
}

void LoggerTest::viewLine()
{
    TestEnvironment env;
    RecordingClient client;
    UsageReportingClient::setShared(&client);
    VarnixLogger::common().view("Reports", VarnixLogger::ContentType::Tab, QString(), "f");
    VarnixLogger::common().view("Reports", VarnixLogger::ContentType::Tab, "Weekly", QString());
    UsageReportingClient::setShared(nullptr);

    QCOMPARE(env.consoleLines.size(), 2);
    // The app version is quoted in the dump and the system version is not.
    const QString attributes = "{\n    \"App Version\" = \"" + appVersion() + "\";\n    \"System Version\" = "
                               + Diagnostics::systemVersion() + ";\n}";
    QCOMPARE(env.consoleLines[0], kDate + " Log Varnix [f]: Reports - " + attributes);
    QCOMPARE(env.consoleLines[1], kDate + " Log Varnix: Reports - Weekly - " + attributes);
    // The detail "Weekly" appears in the console line only. The client gets the name again as the
    // id in both cases.
    QCOMPARE(client.views, (QStringList{"Reports|Tab|Reports", "Reports|Tab|Reports"}));
}

void LoggerTest::eventReplacesCallerVersion()
{
    TestEnvironment env;
    RecordingClient client;
    UsageReportingClient::setShared(&client);
    VarnixLogger::common().event(VarnixLogger::EventLogType::PedometerUpload,
                                 {{"App Version", "0.0"}, {"Device", "ZENTO"}});
    UsageReportingClient::setShared(nullptr);

    QCOMPARE(client.events, QStringList{"Pedometer Upload"});
    QCOMPARE(client.lastAttributes.value("App Version").toString(), appVersion());
    QCOMPARE(client.lastAttributes.value("Device").toString(), QString("ZENTO"));
    QVERIFY(env.consoleLines.value(0).startsWith(kDate + " Log Varnix: Pedometer Upload - {"));
    QVERIFY(env.consoleLines.value(0).contains("\"App Version\" = \"" + appVersion() + "\";"));
    // The semicolon matters: an app version such as 1.0.0 (1) contains "0.0" itself, but not
    // "0.0;".
    QVERIFY(!env.consoleLines.value(0).contains("0.0;"));
}

void LoggerTest::enumerations()
{
    QCOMPARE(VarnixLogger::contentTypeText(VarnixLogger::ContentType::HelpSubPage), QString("Help Sub Page"));
    QCOMPARE(VarnixLogger::eventName(VarnixLogger::EventLogType::HubRadioFrequencyChanged),
             QString("HUB Radio Frequency Changed"));
    // Raw numbers outside the enumeration give an empty result, so a caller must test it before
    // dereferencing, as the last line here does with 7.
    QVERIFY(!VarnixLogger::contentTypeFromRaw(4));
    QVERIFY(!VarnixLogger::eventLogTypeFromRaw(-1));
    QCOMPARE(*VarnixLogger::eventLogTypeFromRaw(7), VarnixLogger::EventLogType::PedometerUpload);
}

void LoggerTest::systemVersionParts_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("expected");
    // Only a patch of 0 is dropped. A minor of 0 stays, so 12, 0, 0 gives "12.0" and not "12".
    QTest::newRow("patch 0 gives two parts") << 10 << 14 << 0 << "10.14";
    QTest::newRow("patch given") << 10 << 14 << 6 << "10.14.6";
    QTest::newRow("distribution major only") << 12 << 0 << 0 << "12.0";
}

void LoggerTest::systemVersionParts()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, expected);
    QCOMPARE(Diagnostics::versionText(major, minor, patch), expected);
}

// Starts a QCoreApplication only, so no widget may be created in this test.
QTEST_GUILESS_MAIN(LoggerTest)
#include "tst_logger.moc"
