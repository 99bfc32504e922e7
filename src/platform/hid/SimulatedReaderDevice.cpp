/*
 * Forwards each read and write to the shared reader and counts the handles now open, so tests can
 * check that owners let go of theirs.
 */
#include "SimulatedReaderDevice.h"

int SimulatedReaderDevice::s_openCount = 0;

SimulatedReaderDevice::SimulatedReaderDevice(std::shared_ptr<SimulatedReader> reader, QByteArray path)
    : m_reader(std::move(reader)), m_path(std::move(path))
{
    ++s_openCount;
}

SimulatedReaderDevice::~SimulatedReaderDevice()
{
    --s_openCount;
}

int SimulatedReaderDevice::write(const std::uint8_t* data, std::size_t length)
{
    return m_reader->receiveOutput(data, length);
}

int SimulatedReaderDevice::readNonBlocking(std::uint8_t* buffer, std::size_t capacity)
{
    return m_reader->takeInput(buffer, capacity);
}

QString SimulatedReaderDevice::lastError() const
{
    // The one failure reported here is unplugging, which is when the reader's calls return -1.
    return m_reader->isPlugged() ? QString() : QStringLiteral("No such device");
}
