#pragma once

#include <QString>

#include <functional>

// Lines meant for the system log rather than the logger's console lines. They go to standard
// error; tests capture them.
namespace SystemLog {
void write(const QString& line);
// Replaces the output; an empty sink returns to standard error.
void setSink(std::function<void(const QString&)> sink);
}

// The logger's console output (standard output), kept in one place so tests can read it.
namespace ConsoleOutput {
void write(const QString& line);
void setSink(std::function<void(const QString&)> sink);
}
