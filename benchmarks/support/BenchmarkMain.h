#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The main() of a benchmark that needs only a Qt event core: the benchmarks run inside a
// QCoreApplication so that Qt's file, SQL and timer classes behave as in the program.
enum class UnknownArguments { Ignore, Refuse };

inline int runBenchmarks(int argc, char** argv, UnknownArguments unknown = UnknownArguments::Ignore)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (unknown == UnknownArguments::Refuse && benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
