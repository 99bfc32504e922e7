#include "SystemLog.h"

#include <cstdio>
#include <mutex>

namespace {
// Workers write here too (a report page read on its own thread), and a test may change the sink
// meanwhile. Constant-initialized, so it is usable before any other static of the program.
std::mutex systemSerial;

// The sink lives inside a function, so it is constructed on the first call and can be used during
// static initialization of other files.
std::function<void(const QString&)>& systemSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}
std::function<void(const QString&)>& consoleSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

void print(std::FILE* stream, const QString& line)
{
    // One write per line, so lines from several places never interleave.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // stdout may be buffered; flushing makes the line appear without waiting for more output.
    std::fflush(stream);
}
} // namespace

void SystemLog::write(const QString& line)
{
    const std::lock_guard lock(systemSerial);
    if (systemSink())
        systemSink()(line);
    else
        print(stderr, line);
}

void SystemLog::setSink(std::function<void(const QString&)> sink)
{
    const std::lock_guard lock(systemSerial);
    // The sink replaced goes with the argument, once the lock is let go.
    systemSink().swap(sink);
}

void ConsoleOutput::write(const QString& line)
{
    if (consoleSink())
        consoleSink()(line);
    else
        print(stdout, line);
}

void ConsoleOutput::setSink(std::function<void(const QString&)> sink)
{
    consoleSink() = std::move(sink);
}
