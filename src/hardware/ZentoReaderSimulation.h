#pragma once

#include "HidBackend.h"
#include "Scheduler.h"

#include <QList>

#include <memory>

class SimulatedHidBackend;
class SimulatedReader;

// A simulated Zento reader for the running program, for machines without one: when
// VARNIX_ZENTO_SIMULATION is set, the reader manager sees one simulated reader instead of the
// USB bus. The variable may list pedometer numbers ("4321,17"); they are placed on the reader
// in turn, one every 5 s, each with the sample reading.
class ZentoReaderSimulation {
public:
    static constexpr const char* environmentVariable = "VARNIX_ZENTO_SIMULATION";
    static constexpr Scheduler::Duration placeInterval{5000};

    // Nothing when the variable is not set.
    static std::unique_ptr<ZentoReaderSimulation> fromEnvironment();

    explicit ZentoReaderSimulation(QList<qint64> pedometers);
    ~ZentoReaderSimulation();

    // The bus with the simulated reader, for the manager (once).
    std::unique_ptr<HidBackend> takeBackend();
    void start();
    QList<qint64> pedometers() const { return m_pedometers; }

private:
    void placeNext();

    std::unique_ptr<SimulatedHidBackend> m_backend;
    std::shared_ptr<SimulatedReader> m_reader;
    QList<qint64> m_pedometers;
    int m_next = 0;
    TimerId m_timer = 0;
    Scheduler* m_scheduler = nullptr;
};
