/*
 * Starts the built program as a child process with its home and XDG folders redirected to a
 * temporary folder, then searches the text it prints for the expected version, window title, tabs,
 * tree pane, alert and menu entry. A data table repeats the test on the offscreen platform and
 * under a virtual X server. Two runs share one home: the first has to leave a database file there
 * and the second has to find it again, so their order matters.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Starts the real program, as a user would, on a fresh home folder and checks what it shows.
class TestBinary : public QObject {
    Q_OBJECT
private slots:
    void startsWithItsWindow_data();
    void startsWithItsWindow();

private:
    QString run(const QString& display, const QString& home);
};

// Returns the standard output alone when the exit code is 0. Otherwise a marker such as "<exit 3>
// " and the standard error follow it, so a failed check that prints this text also shows the
// cause.
QString TestBinary::run(const QString& display, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    QDir().mkpath(home + QStringLiteral("/run"));
    // Qt expects the runtime folder to be open to its owner only and warns about wider rights, so
    // the folder is made and restricted before the program starts.
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess process;
    QString program = QStringLiteral(VARNIX_BINARY);
    QStringList arguments{QStringLiteral("--check-startup")};
    if (display == QLatin1String("xvfb")) {
        // A platform name inherited from the caller, for instance offscreen, would keep the
        // program off the X server that xvfb-run starts.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        arguments.prepend(program);
        // Prepending in this order gives "xvfb-run -a <program> --check-startup"; -a lets xvfb-run
        // pick a free display number.
        arguments.prepend(QStringLiteral("-a"));
        program = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // The wait also returns false when the process could not be started, so that case yields the
    // same marker text.
    if (!process.waitForFinished(90000)) {
        process.kill();
        return QStringLiteral("<did not finish>");
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitCode() != 0)
        return output + QStringLiteral("<exit %1> ").arg(process.exitCode())
               + QString::fromUtf8(process.readAllStandardError());
    return output;
}

void TestBinary::startsWithItsWindow_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("offscreen") << QStringLiteral("offscreen");
    QTest::newRow("virtual X display") << QStringLiteral("xvfb");
}

void TestBinary::startsWithItsWindow()
{
    QFETCH(QString, display);
    if (display == QLatin1String("xvfb") && QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        QSKIP("xvfb-run is not installed");
    QTemporaryDir home;
    QVERIFY(home.isValid());

    const QString first = run(display, home.path());
    QVERIFY2(first.contains(QStringLiteral("Varnix: Version: 1.0.0 (1)")), qPrintable(first));
    QVERIFY2(first.contains(QString::fromUtf8("Window: Varnix™ v1.0")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral(
                 "Tabs: Class Setup | Upload Pedometer Data | Detecting Hardware... | Reports")),
             qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("Tree pane: shown")), qPrintable(first));
    // The pane is laid out within the divider's limits, not collapsed.
    const QRegularExpressionMatch pane =
        QRegularExpression(QStringLiteral("Tree pane: shown, (\\d+) wide")).match(first);
    QVERIFY2(pane.hasMatch(), qPrintable(first));
    const int width = pane.captured(1).toInt();
    // Both limits are allowed: 218 and 500 pass, 217 and 501 fail.
    QVERIFY2(width >= 218 && width <= 500, qPrintable(first));
    QVERIFY2(first.contains(QString::fromUtf8("Alert: Welcome to Varnix™.")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("Menu: Current Database: Varnix.db")), qPrintable(first));
    QVERIFY(QFileInfo(home.path() + QStringLiteral("/Documents/Varnix.db")).size() > 0);

    // The next start finds the same file by its bookmark and welcomes nobody.
    const QString second = run(display, home.path());
    QVERIFY2(second.contains(QStringLiteral("Menu: Current Database: Varnix.db")), qPrintable(second));
    QVERIFY2(!second.contains(QStringLiteral("Alert:")), qPrintable(second));
}

// The windows belong to the child process, so the test itself needs no GUI application and no
// display.
QTEST_GUILESS_MAIN(TestBinary)
#include "tst_binary.moc"
