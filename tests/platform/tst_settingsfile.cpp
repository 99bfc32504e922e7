/*
 * Puts a file, link, pipe or folder where a settings file is looked for and checks that
 * QSettingsUserDefaults reads only what leads to a regular file. A row names the place and the
 * thing; the test points the configuration folders into a temporary one, lays the thing there,
 * then reads and writes settings while a helper thread watches for a pipe being opened. Afterwards
 * it checks the log, that the odd thing still lies there, and that changes were kept where they
 * should be.
 */
#include "QSettingsUserDefaults.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
public:
    // The old value is read before it is replaced. qgetenv gives an empty QByteArray for an unset
    // variable and for an empty one, so m_had keeps them apart for the destructor.
    ScopedVariable(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// Whoever opens the pipe to read it would wait for a writer for good; this one opens the other
// end as soon as someone waits, so a test that opens it fails instead of hanging.
class PipeRescuer {
public:
    explicit PipeRescuer(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            while (!m_done) {
                struct stat info;
                const bool pipe = ::stat(m_path.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
                // A non-blocking open for writing fails while nobody has the pipe open for
                // reading, so a descriptor here proves that someone opened it. The type is checked
                // first so that an ordinary file is not opened.
                const int fd = !pipe ? -1 : ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_rescued = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PipeRescuer()
    {
        // The thread loops until this is set, so it comes before the join, which would otherwise
        // not return.
        m_done = true;
        m_thread.join();
    }
    bool rescued() const { return m_rescued; }

private:
    QByteArray m_path;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};

bool isFifo(const QString& path)
{
    // lstat looks at the path itself, so a pipe replaced by a link does not count as still being
    // there.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// The settings file and its fallbacks are opened by name; what lies there decides whether they
// are read, and an odd one is left as it lies.
class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void oddSettingsFilesAreLeftAlone_data();
    void oddSettingsFilesAreLeftAlone();
};

void SettingsFileTest::oddSettingsFilesAreLeftAlone_data()
{
    QTest::addColumn<QString>("where");   // "user", "organization" or "system"
    QTest::addColumn<QString>("what");    // "nothing", "file", "link", "fifo", "link to fifo", "folder"
    QTest::addColumn<bool>("userRead");   // the user's stored value is seen
    QTest::addColumn<bool>("inMemory");   // changes are not kept
    QTest::newRow("no settings file yet") << "user" << "nothing" << false << false;
    QTest::newRow("a settings file") << "user" << "file" << true << false;
    QTest::newRow("a link to a settings file") << "user" << "link" << true << false;
    QTest::newRow("a pipe as the settings file") << "user" << "fifo" << false << true;
    QTest::newRow("a link to a pipe as the settings file") << "user" << "link to fifo" << false << true;
    QTest::newRow("a folder as the settings file") << "user" << "folder" << false << true;
    // An odd fallback costs only itself: the user's own file is still read and written.
    QTest::newRow("a pipe as the organization's file") << "organization" << "fifo" << true << false;
    QTest::newRow("a pipe in the system's settings") << "system" << "fifo" << true << false;
}

void SettingsFileTest::oddSettingsFilesAreLeftAlone()
{
    QFETCH(QString, where);
    QFETCH(QString, what);
    QFETCH(bool, userRead);
    QFETCH(bool, inMemory);
    TestEnvironment env;
    QTemporaryDir dir;
    const ScopedVariable home("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    const ScopedVariable system("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("system"))));
    // QSettings reads the system's folders once per run; each case names its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("system")));
    const QStringList files = QSettingsUserDefaults::settingsFiles();
    QCOMPARE(files.first(), dir.filePath(QStringLiteral("home/Varnix/Varnix.conf")));
    QVERIFY(files.contains(dir.filePath(QStringLiteral("home/Varnix.conf"))));
    QVERIFY(files.contains(dir.filePath(QStringLiteral("system/Varnix/Varnix.conf"))));
    const QString userFile = files.first();
    const QString odd = where == QLatin1String("user")           ? userFile
                        : where == QLatin1String("organization") ? dir.filePath(QStringLiteral("home/Varnix.conf"))
                                                                 : dir.filePath(QStringLiteral("system/Varnix/Varnix.conf"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    QDir().mkpath(QFileInfo(odd).absolutePath());
    const QByteArray stored = "[General]\nmarker=stored\n";
    // In the fallback rows the user's own file is an ordinary one, so its value must come through
    // despite the odd file elsewhere.
    if (where != QLatin1String("user") || what == QLatin1String("file"))
        writeText(userFile, stored);
    // The pipe's own path, which is the odd path unless a link leads to it. In rows without a pipe
    // the rescuer finds none here and opens nothing.
    const QString fifo = what == QLatin1String("link to fifo") ? elsewhere + QStringLiteral("/pipe") : odd;
    if (what == QLatin1String("link")) {
        writeText(elsewhere + QStringLiteral("/Varnix.conf"), stored);
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/Varnix.conf"), odd));
    } else if (what.contains(QLatin1String("fifo"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (fifo != odd)
            QVERIFY(QFile::link(fifo, odd));
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(odd));
    }

    bool rescued = false;
    {
        PipeRescuer rescuer(fifo);
        {
            // The settings end before the rescuer does, so a pipe opened while they are being
            // destroyed cannot hang the test either.
            QSettingsUserDefaults settings;
            QCOMPARE(settings.value(QStringLiteral("marker")).toString(), userRead ? QStringLiteral("stored") : QString());
            QCOMPARE(settings.fileName().isEmpty(), inMemory);
            if (!inMemory)
                QCOMPARE(settings.fileName(), userFile);
            settings.setValue(QStringLiteral("written"), 7);
            QCOMPARE(settings.value(QStringLiteral("written")).toInt(), 7);
        }
        rescued = rescuer.rescued();
    }
    QVERIFY2(!rescued, "the pipe was opened");

    const bool odder = what == QLatin1String("fifo") || what == QLatin1String("link to fifo") || what == QLatin1String("folder");
    // One line for an odd file, however often the settings were used above, and none for a link to
    // a regular file.
    QCOMPARE(env.systemLogLines.filter(QStringLiteral("is not read: it is not a regular file")).size(), odder ? 1 : 0);
    // For a link to a pipe the message must name the link, where the settings were looked for, not
    // the pipe behind it.
    if (odder)
        QVERIFY(env.systemLogLines.first().contains(odd));
    if (what.contains(QLatin1String("fifo")))
        QVERIFY(isFifo(fifo));
    if (what == QLatin1String("folder"))
        QVERIFY(QFileInfo(odd).isDir());
    if (!inMemory) {
        // Read back through a QSettings on the user's file, since the object that took the value
        // could have answered from memory.
        QSettings written(userFile, QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("written")).toInt(), 7);
    }
}

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
