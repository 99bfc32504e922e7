#include "QtDesktopServices.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// An xdg-open of the test's own, first on the PATH: it writes its arguments, one a line, beside
// itself and then does what the row asks.
class FakeOpener {
public:
    explicit FakeOpener(const QString& body)
    {
        const QString script = m_dir.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(body.startsWith(QLatin1String("#!")) ? body.toUtf8()
                                                            : QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1\"\n%2\n")
                                                                  .arg(argumentsFile(), body)
                                                                  .toUtf8());
            file.close();
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~FakeOpener() { qputenv("PATH", m_path); }

    QString argumentsFile() const { return m_dir.filePath(QStringLiteral("arguments")); }
    QStringList arguments() const
    {
        QFile file(argumentsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace

// The desktop's own services ask xdg-open and learn from its exit, through the event loop,
// whether a handler took the request.
class TestQtDesktopServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // No session bus: revealing falls back to opening the folder.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varnix-test-bus");
    }
    void openerExitTellsWhetherItWasTaken_data();
    void openerExitTellsWhetherItWasTaken();
    void openerStillRunningHasTheFile();
};

void TestQtDesktopServices::openerExitTellsWhetherItWasTaken_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("taken");
    for (const char* request : {"open file", "open url", "reveal"}) {
        QTest::addRow("%s, handler found", request) << request << "exit 0" << true;
        QTest::addRow("%s, no method available", request) << request << "exit 3" << false;
        QTest::addRow("%s, handler failed", request) << request << "exit 4" << false;
    }
    QTest::newRow("open file, opener cannot start") << "open file" << "#!/nonexistent/interpreter\n" << false;
}

void TestQtDesktopServices::openerExitTellsWhetherItWasTaken()
{
    QFETCH(QString, request);
    QFETCH(QString, opener);
    QFETCH(bool, taken);
    TestEnvironment env;
    const FakeOpener fake(opener);
    // A name the shell would take apart if the path went through one.
    const QString path = env.documents() + QStringLiteral("/Ms Kay's $HOME; class.xlsx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QtDesktopServices desktop;
    std::optional<bool> answer;
    auto record = [&answer](bool took) {
        QVERIFY(!answer);
        answer = took;
    };
    QString expected = path;
    if (request == QLatin1String("open file")) {
        desktop.openFile(path, record);
    } else if (request == QLatin1String("open url")) {
        expected = QStringLiteral("https://maker.example/fitness/");
        desktop.openUrl(QUrl(expected), record);
    } else {
        expected = env.documents();
        desktop.revealFile(path, record);
    }
    QVERIFY2(!answer, "the window does not wait for the desktop");
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
    QCOMPARE(*answer, taken);
    if (!opener.startsWith(QLatin1String("#!")))
        QCOMPARE(fake.arguments(), QStringList{expected});
    QCOMPARE(env.systemLogLines.join('\n').contains(QStringLiteral("the desktop did not open")), !taken);
    // Answered once: nothing more comes from the event loop.
    QTest::qWait(50);
}

// Where xdg-open runs the application in the foreground, a launch still running after a while
// counts as taken; the application ending later tells nothing more.
void TestQtDesktopServices::openerStillRunningHasTheFile()
{
    TestEnvironment env;
    const FakeOpener fake(QStringLiteral("sleep 1; exit 1"));
    QtDesktopServices desktop;
    QList<bool> answers;
    desktop.openFile(env.documents(), [&answers](bool took) { answers << took; });
    env.scheduler.advance(std::chrono::seconds(15));
    QCOMPARE(answers, QList<bool>{true});
    QTest::qWait(1500);
    QCOMPARE(answers, QList<bool>{true});
}

QTEST_GUILESS_MAIN(TestQtDesktopServices)
#include "tst_qtdesktopservices.moc"
