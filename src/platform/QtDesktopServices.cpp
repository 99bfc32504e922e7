#include "QtDesktopServices.h"

#include "Scheduler.h"
#include "SystemLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace {

// Long enough for a file manager that is started by the request.
constexpr int fileManagerTimeoutMs = 5000;
// Where the desktop has no opener of its own, xdg-open runs the application in the foreground and
// ends when it does; an application still running this long after the launch has the file.
const Scheduler::Duration handlerGrace = std::chrono::seconds(15);

void answerFromEventLoop(DesktopServices::Answer answer, bool taken)
{
    if (!answer)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        answer(taken);
        return;
    }
    QMetaObject::invokeMethod(app, [answer, taken] { answer(taken); }, Qt::QueuedConnection);
}

// One opener run: its answer is given once, by the opener's exit or by the grace period.
struct OpenerRun {
    DesktopServices::Answer answer;
    TimerId grace = 0;
    bool answered = false;

    void finish(bool taken, const QString& target)
    {
        if (answered)
            return;
        answered = true;
        Scheduler::shared().cancel(grace);
        // Processes left running at quit are stopped without telling anyone.
        if (QCoreApplication::closingDown())
            return;
        if (!taken)
            SystemLog::write(QStringLiteral("Varnix: the desktop did not open %1").arg(target));
        if (answer)
            answer(taken);
    }
};

void runOpener(const QUrl& url, DesktopServices::Answer answer)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !QCoreApplication::instance()) {
        answerFromEventLoop(std::move(answer), QDesktopServices::openUrl(url));
        return;
    }
    // A local file goes as its absolute path, which cannot be mistaken for an option.
    const QString target = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath()
                                             : url.toString(QUrl::FullyEncoded);
    auto run = std::make_shared<OpenerRun>();
    run->answer = std::move(answer);
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({target});
    // The application it starts may outlive us: it gets no pipe of ours that could break.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::errorOccurred, process, [run, process, target](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        run->finish(false, target);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [run, process, target](int exitCode, QProcess::ExitStatus status) {
                         run->finish(status == QProcess::NormalExit && exitCode == 0, target);
                         process->deleteLater();
                     });
    run->grace = Scheduler::shared().after(handlerGrace, [run, target] { run->finish(true, target); });
    process->start();
}

} // namespace

void QtDesktopServices::openFile(const QString& path, Answer answer)
{
    runOpener(QUrl::fromLocalFile(path), std::move(answer));
}

void QtDesktopServices::openUrl(const QUrl& url, Answer answer)
{
    runOpener(url, std::move(answer));
}

void QtDesktopServices::revealFile(const QString& path, Answer answer)
{
    const QFileInfo info(path);
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!info.exists() || !bus.isConnected() || !QCoreApplication::instance()) {
        runOpener(folder, std::move(answer));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, fileManagerTimeoutMs),
                                                QCoreApplication::instance());
    const QString shown = info.absoluteFilePath();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer, folder, shown](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         if (QCoreApplication::closingDown())
                             return;
                         if (!done->isError()) {
                             if (answer)
                                 answer(true);
                             return;
                         }
                         SystemLog::write(QStringLiteral("Varnix: the file manager could not show %1: %2")
                                              .arg(shown, done->error().message()));
                         // Without a file manager on the bus the folder is opened instead.
                         runOpener(folder, answer);
                     });
}
