/*
 * Starts the built program twice as a child process inside a temporary home and judges it by its
 * text output alone. The first start runs with --check-startup and must end by itself; the second
 * gets the scenario path through the environment and is stopped by the test. Both share the same
 * home, so the second finds what the first left there. Output is gathered until the paired-hub
 * line shows up or 20 seconds pass, and the log checks come after the process has ended.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The running program, started with the example scenario, finds the simulated hub, pairs it
// and tells the paired-hub observers.
class TestGatewayProgram : public QObject {
    Q_OBJECT

private slots:
    void exampleScenarioPairsTheSimulatedHub();

private:
    static QString programPath();
    static QProcessEnvironment environmentIn(const QString& home);
};

QString TestGatewayProgram::programPath()
{
    const QDir tests(QCoreApplication::applicationDirPath());
    return QFileInfo(tests.filePath(QStringLiteral("../src/app/varnix"))).absoluteFilePath();
}

QProcessEnvironment TestGatewayProgram::environmentIn(const QString& home)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No desktop: idle sleep and notifications fall back to their logged forms.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // An inherited value would reach the first start too, so it is dropped here and the test sets
    // it for the second start alone.
    env.remove(QStringLiteral("VARNIX_HUB_SIMULATION"));
    return env;
}

void TestGatewayProgram::exampleScenarioPairsTheSimulatedHub()
{
    const QString program = programPath();
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built in this build folder");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));

    // A first start creates the database and its bookmark, so the second opens it without
    // asking anything.
    QProcess first;
    first.setProcessEnvironment(environmentIn(home.path()));
    first.start(program, {QStringLiteral("--check-startup")});
    QVERIFY(first.waitForFinished(60000));

    QProcess run;
    auto env = environmentIn(home.path());
    env.insert(QStringLiteral("VARNIX_HUB_SIMULATION"),
               QStringLiteral(VARNIX_SOURCE_DIR "/resources/scenarios/example.json"));
    run.setProcessEnvironment(env);
    // Merging stderr into stdout lets a single readAll collect every log line, whichever channel
    // it was written to.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, {});
    QVERIFY(run.waitForStarted(10000));
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // The wait ends early on success. The text searched for stops before the bracket, so the rest
    // of that line may still be unread here; the readAll after the process ends picks it up.
    while (waited.elapsed() < 20000 && !output.contains("Paired hubs connected: 1")) {
        run.waitForReadyRead(500);
        output += run.readAll();
    }
    run.terminate();
    if (!run.waitForFinished(5000)) {
        run.kill();
        run.waitForFinished(5000);
    }
    output += run.readAll();
    const QString log = QString::fromUtf8(output);
    QVERIFY2(log.contains(QStringLiteral("Hub simulation: the hub is simulated")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Hub backend: simulated hub")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("FW: VN: QuenzoSport V: 5.4.34")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Adding HUB to Whitelist")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("ZOPP(Quenzo HUB) paired")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Paired hubs connected: 1 (")), qPrintable(log));
    // The check above also matches a count of zero observers, so this one rules that case out.
    QVERIFY2(!log.contains(QStringLiteral("Paired hubs connected: 1 (0 observers told)")), qPrintable(log));
}

QTEST_GUILESS_MAIN(TestGatewayProgram)
#include "tst_gatewayprogram.moc"
