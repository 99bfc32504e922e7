#pragma once

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

// Resident memory around the iterations of a case, as the counters before_MB, peak_MB and
// after_MB: before, at the peak, and once the case has let go and the freed heap went back.
class MemoryAround {
public:
    explicit MemoryAround(benchmark::State& state) : m_state(state)
    {
        ResidentMemory::trim();
        m_before = ResidentMemory::nowMegabytes();
        ResidentMemory::restartPeak();
    }
    ~MemoryAround()
    {
        m_state.counters["peak_MB"] = ResidentMemory::peakMegabytes();
        ResidentMemory::trim();
        m_state.counters["before_MB"] = m_before;
        m_state.counters["after_MB"] = ResidentMemory::nowMegabytes();
    }
    MemoryAround(const MemoryAround&) = delete;
    MemoryAround& operator=(const MemoryAround&) = delete;

private:
    benchmark::State& m_state;
    double m_before = 0;
};
