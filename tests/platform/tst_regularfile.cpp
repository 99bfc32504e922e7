/*
 * Tries RegularFile on real files, folders, pipes and devices, and checks which are read and which
 * are refused with a fault and a readable reason. The table-driven test turns a row's kind into
 * something on disk and compares the answer. The other tests read megabytes, hand the opened
 * descriptor to a QFile, and open a terminal in a forked child whose exit status brings back the
 * verdict.
 */
#include "RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestRegularFile : public QObject {
    Q_OBJECT
private slots:
    // The kind is a word that read() turns into something in a fresh folder; one it has no branch
    // for, such as /dev/zero, is used as the path itself.
    void read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        const int none = int(RegularFile::Fault::None);
        QTest::newRow("file under the limit") << "file" << qint64(100) << none << QString();
        // The content is 11 bytes long, so a limit of 11 passes and 10 in the next row does not:
        // the limit is the largest size allowed.
        QTest::newRow("file at the limit") << "file" << qint64(11) << none << QString();
        QTest::newRow("file one past the limit") << "file" << qint64(10) << int(RegularFile::Fault::TooLarge)
                                                 << "it is larger than 10 bytes";
        QTest::newRow("empty file") << "empty" << qint64(10) << none << QString();
        QTest::newRow("missing") << "missing" << qint64(10) << int(RegularFile::Fault::CannotOpen)
                                 << "it cannot be read (No such file or directory)";
        QTest::newRow("no name") << "" << qint64(10) << int(RegularFile::Fault::CannotOpen)
                                 << "it cannot be read (no file was named)";
        QTest::newRow("folder") << "folder" << qint64(10) << int(RegularFile::Fault::NotRegular)
                                << "it is not a regular file";
        // Without the non-blocking open this row would wait for a writer for good.
        QTest::newRow("pipe without a writer") << "fifo" << qint64(10) << int(RegularFile::Fault::NotRegular)
                                               << "it is not a regular file";
        QTest::newRow("endless device") << "/dev/zero" << qint64(10) << int(RegularFile::Fault::NotRegular)
                                        << "it is not a regular file";
    }

    void read()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(int, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("picked"));
        const QByteArray content("eleven byte");
        // The QFile ends with this branch, which flushes and closes it before the path is read.
        if (kind == QLatin1String("file") || kind == QLatin1String("empty")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("file"))
                file.write(content);
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            path = dir.path();
        } else if (kind.isEmpty()) {
            path.clear();
        } else if (kind != QLatin1String("missing")) {
            path = kind;
        }

        const RegularFile::Read read = RegularFile::read(path, limit);
        QCOMPARE(int(read.fault), fault);
        QCOMPARE(read.reason, reason);
        // A refused read is judged by fault and reason alone; an empty file is a success with no
        // bytes.
        if (read.ok())
            QCOMPARE(read.content, kind == QLatin1String("file") ? content : QByteArray());
    }

    void largeFileReadWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large"));
        // 3145745 bytes: under the first limit of 4194304, and 17 over the second of 3145728,
        // which the reason gives in MB rather than bytes.
        QByteArray content(3 * 1024 * 1024 + 17, 'x');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(RegularFile::read(path, 4 * 1024 * 1024).content, content);
        QCOMPARE(RegularFile::read(path, 3 * 1024 * 1024).reason, QStringLiteral("it is larger than 3 MB"));
    }

    void openedDescriptorReadsThroughQFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("rows");
        out.close();
        RegularFile::Opened opened = RegularFile::open(path);
        QVERIFY(opened.ok());
        QCOMPARE(opened.size, qint64(4));
        QFile in;
        // QFile does not close a descriptor it was handed, so opened remains the owner. Reading
        // starts at the descriptor's position, so bytes consumed by the open would be missing
        // here.
        QVERIFY(in.open(opened.fd.get(), QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("rows"));
    }

    void aTerminalPickedAsAFileDoesNotBecomeTheProgramsOwn()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0)
            QSKIP("no terminals can be made here");
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString terminal = QString::fromLocal8Bit(::ptsname(master));
        // A process of its own session without a terminal takes the first one it opens, unless
        // told not to; /dev/tty then names it.
        const pid_t child = ::fork();
        // A failed QVERIFY in the child would return into a second copy of the test run, so the
        // child reports through its exit status and leaves by _exit.
        if (child == 0) {
            ::setsid();
            const RegularFile::Opened opened = RegularFile::open(terminal);
            const bool refused = opened.fault == RegularFile::Fault::NotRegular;
            // /dev/tty opens only for a process that has a controlling terminal, so success here
            // means the refused open still took it.
            const bool taken = ::open("/dev/tty", O_RDONLY | O_NOCTTY) >= 0;
            ::_exit(refused && !taken ? 0 : 1);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::close(master);
        // A child killed by a signal has no exit status to compare, so that is ruled out first.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
