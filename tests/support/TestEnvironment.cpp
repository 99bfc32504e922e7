/*
 * Installs the test doubles as the shared services, points the standard folders at a temporary
 * directory and collects console and system log lines, then undoes all of it on destruction.
 */
#include "TestEnvironment.h"

#include "StandardPlaces.h"
#include "SystemLog.h"

#include <QDir>

TestEnvironment::TestEnvironment()
{
    Scheduler::setShared(&scheduler);
    AlertPresenter::setShared(&alerts);
    UserDefaults::setShared(&defaults);
    DesktopServices::setShared(&desktop);
    StandardPlaces::overrideRoot(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    ConsoleOutput::setSink([this](const QString& line) { consoleLines << line; });
    SystemLog::setSink([this](const QString& line) { systemLogLines << line; });
}

TestEnvironment::~TestEnvironment()
{
    // The sinks capture this and append to members, so they are replaced here, before the members
    // are destroyed after the destructor body.
    ConsoleOutput::setSink({});
    SystemLog::setSink({});
    StandardPlaces::overrideRoot(QString());
    DesktopServices::setShared(nullptr);
    UserDefaults::setShared(nullptr);
    AlertPresenter::setShared(nullptr);
    Scheduler::setShared(nullptr);
}

QString TestEnvironment::documents() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Documents"));
}

bool TestEnvironment::hasConsoleLine(const QString& part) const
{
    for (const QString& line : consoleLines)
        if (line.contains(part))
            return true;
    return false;
}
