#pragma once

#include "HidDevice.h"
#include "SimulatedReader.h"

#include <memory>

// An open handle on a simulated reader. Once the reader is unplugged every call fails, as a
// hidraw handle does.
class SimulatedReaderDevice final : public HidDevice {
public:
    SimulatedReaderDevice(std::shared_ptr<SimulatedReader> reader, QByteArray path);
    ~SimulatedReaderDevice() override;

    int write(const std::uint8_t* data, std::size_t length) override;
    int readNonBlocking(std::uint8_t* buffer, std::size_t capacity) override;
    QByteArray path() const override { return m_path; }
    QString lastError() const override;

    static int openCount() { return s_openCount; }

private:
    std::shared_ptr<SimulatedReader> m_reader;
    QByteArray m_path;
    static int s_openCount;
};
