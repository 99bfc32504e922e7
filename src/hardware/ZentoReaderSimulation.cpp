/*
 * Builds a simulated HID bus from an environment variable and feeds it sample readings on a timer.
 * The constructor plugs one reader into the backend, takeBackend() hands that backend over, and
 * start() begins the placing. The shared reader pointer stays here after the backend has moved
 * out, so placeNext() can still reach the reader.
 */
#include "ZentoReaderSimulation.h"

#include "PedometerDataDecoder.h"
#include "VarnixLogger.h"

#include "SimulatedHidBackend.h"

std::unique_ptr<ZentoReaderSimulation> ZentoReaderSimulation::fromEnvironment()
{
    if (!qEnvironmentVariableIsSet(environmentVariable))
        return nullptr;
    const QString value = qEnvironmentVariable(environmentVariable);
    // An empty setting asks for nothing, so the real USB bus stays.
    if (value.trimmed().isEmpty()) {
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: %1 is empty; the USB bus is used").arg(QLatin1String(environmentVariable)),
            QStringLiteral("fromEnvironment"));
        return nullptr;
    }
    QList<qint64> pedometers;
    const QStringList parts = value.split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        // Empty or non-numeric parts leave ok false: "4321,,x,17" gives 4321 and 17 and logs the
        // other two.
        const qint64 number = part.trimmed().toLongLong(&ok);
        // Six BCD digits is all a reader can report.
        if (ok && number > 0 && number <= 999999) {
            pedometers << number;
        } else {
            VarnixLogger::common().localLog(
                QStringLiteral("Varnix: %1: \"%2\" is ignored: a pedometer number is a whole number from 1 to 999999")
                    .arg(QLatin1String(environmentVariable), part.trimmed()),
                QStringLiteral("fromEnvironment"));
        }
    }
    VarnixLogger::common().localLog(
        QStringLiteral("Varnix: The Zento USB reader is simulated (%1)").arg(QLatin1String(environmentVariable)),
        QStringLiteral("fromEnvironment"));
    // A value without one valid number still gives a simulation: the reader is plugged in, but
    // start() sets no timer.
    return std::make_unique<ZentoReaderSimulation>(pedometers);
}

ZentoReaderSimulation::ZentoReaderSimulation(QList<qint64> pedometers)
    : m_backend(std::make_unique<SimulatedHidBackend>())
    , m_pedometers(std::move(pedometers))
{
    m_reader = m_backend->plug("simulated:zento-reader");
}

// The program's one simulation lives until exit, past the scheduler, so it leaves its timer alone.
ZentoReaderSimulation::~ZentoReaderSimulation() = default;

std::unique_ptr<HidBackend> ZentoReaderSimulation::takeBackend()
{
    // m_backend is null from here on, so a second call would return null.
    return std::move(m_backend);
}

void ZentoReaderSimulation::start()
{
    // A running timer makes a second start() do nothing, so numbers are not placed at double pace.
    if (m_pedometers.isEmpty() || m_timer)
        return;
    m_scheduler = &Scheduler::shared();
    m_timer = m_scheduler->timer(placeInterval, [this] { placeNext(); }, true);
}

void ZentoReaderSimulation::placeNext()
{
    if (m_pedometers.isEmpty())
        return;
    QByteArray block(PedometerDataDecoder::kBlockSize, '\0');
    PedometerDataDecoder::generateTestData(block);
    // The counter runs on and the remainder wraps it: with two numbers, m_next 0, 1, 2 picks
    // positions 0, 1, 0.
    const qint64 number = m_pedometers.at(m_next % m_pedometers.size());
    ++m_next;
    m_reader->placePedometer(number, 3, block);
}
