#pragma once

#include "ManualScheduler.h"
#include "RecordingDesktopServices.h"
#include "ScriptedAlertPresenter.h"
#include "UserDefaults.h"

#include <QStringList>
#include <QTemporaryDir>

// Everything a test needs instead of the real world, installed for the test's lifetime: a
// virtual clock, scripted alerts, in-memory user defaults, standard folders in a temporary
// folder (Documents created), a desktop that only records what it is asked to open, and
// captured console and system-log lines.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString root() const { return m_dir.path(); }
    QString documents() const;

    ManualScheduler scheduler;
    ScriptedAlertPresenter alerts;
    MemoryUserDefaults defaults;
    RecordingDesktopServices desktop;
    QStringList consoleLines;
    QStringList systemLogLines;

    // Whether a captured console line holds `part`.
    bool hasConsoleLine(const QString& part) const;

private:
    QTemporaryDir m_dir;
};
