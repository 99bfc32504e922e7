/*
 * Starts the application, reads the command line, connects the program's parts to the shell and
 * launches it with the given files. With the check-startup option it describes the window and
 * leaves without entering the event loop.
 */
#include "AlertPresenter.h"
#include "AppInfo.h"
#include "ApplicationShell.h"
#include "HeadlessAlertPresenter.h"
#include "ProgramParts.h"
#include "ReportFonts.h"
#include "SystemLog.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppInfo::kBundleName));
    QApplication::setApplicationVersion(QString::fromLatin1(AppInfo::kShortVersion));
    // The report faces are the program's own, so printed pages look the same on every desk.
    ReportFonts::registerFaces();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption checkStartup(
        QStringLiteral("check-startup"),
        QStringLiteral("Start up with every alert answered by its first button, describe the "
                       "main window and quit."));
    parser.addOption(checkStartup);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Database files to open."),
                                 QStringLiteral("[files...]"));
    // Help, version and unknown options end the process inside this call, before any part is
    // built.
    parser.process(app);

    HeadlessAlertPresenter headless;
    const bool checking = parser.isSet(checkStartup);
    if (checking)
        AlertPresenter::setShared(&headless);

    // Locals are destroyed in reverse, so the parts outlive the shell that was built from them.
    ProgramParts parts;
    ApplicationShell shell(parts.parts());
    parts.attach(shell.appDelegate());
    shell.launch(parser.positionalArguments());
    if (checking) {
        // Runs the events launch left pending, so the description reflects them.
        QApplication::processEvents();
        for (const QString& line : shell.describeWindow())
            ConsoleOutput::write(line);
        // The event loop never runs on this path, so termination is called by hand.
        shell.appDelegate().applicationWillTerminate();
        // Removes the pointer to a local object before main returns.
        AlertPresenter::setShared(nullptr);
        return 0;
    }
    return app.exec();
}
