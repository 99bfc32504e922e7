/*
 * Polls a pedometer and turns its answer into a single record. The factory marks the roster entry
 * as reading and starts a repeating timer; each tick looks at the entry's state and either
 * requests the time or stops the timer. Readings arrive separately through handleWithData, which
 * builds a record from the first usable one and stores it with setPedometerData. Storing runs the
 * callback and then stops the timer, which also releases the timer's hold on the reader.
 */
#include "VelkoReader.h"

#include "KytConstants.h"
#include "PedometerDataDecoder.h"
#include "Roster.h"
#include "Scheduler.h"
#include "VarnixLogger.h"

namespace {

// A parameter read only when valid: true, false, or nothing when absent or not a flag.
std::optional<bool> flagOf(const KYTPedometerData& data, const QString& key)
{
    // The type is checked before the conversion: an integer 1 would convert to true, but here it
    // counts as no flag.
    const QVariant value = data.getParameterValueForKey(key, true);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

VelkoReader::VelkoReader(const RosterPtr& roster, qint64 userId,
                         const KYTPedometerConnectionPtr& connection)
    : m_roster(roster), m_userID(userId), m_connection(connection)
{
}

VelkoReaderPtr VelkoReader::initWithRoster(const RosterPtr& roster, qint64 userId,
                                           const KYTPedometerConnectionPtr& connection)
{
    VelkoReaderPtr reader(new VelkoReader(roster, userId, connection));
    reader->m_createdDate = Scheduler::shared().now();
    // The entry must be marked before the timer ticks, because ping stops the timer for an entry
    // that is neither reading nor recorded.
    if (roster)
        roster->setWorkoutRecorded(RosterReading);
    // The timer holds the reader until it stops.
    reader->m_timer = Scheduler::shared().timer(
        seconds(kRequestInterval), [reader] { reader->ping(); }, true);
    return reader;
}

VelkoReader::~VelkoReader() = default;

void VelkoReader::stopTimer()
{
    if (m_timer) {
        // The id is cleared before cancelling, since cancelling can release the closure that holds
        // the last reference to this reader. No member may be touched after the cancel call.
        const quint64 timer = m_timer;
        m_timer = 0;
        Scheduler::shared().cancel(timer);
    }
}

bool VelkoReader::isTimerRunning() const
{
    return m_timer && Scheduler::shared().isActive(m_timer);
}

// Sends a command with zero retries; callers must have checked that m_connection is not null.
void VelkoReader::sendWithoutRetries(const QString& key, KYTCommandCompletion completion)
{
    m_connection->sendCommand(key, {},
                              KYTSensorCommandSettings::initWithRetries(0, KYTSensorCommandSettingsDefaultTimeout),
                              std::move(completion));
}

void VelkoReader::ping()
{
    if (!m_roster)
        return;
    const int state = m_roster->workoutRecorded();
    // Nothing is sent over an invalid connection, but an entry still being read keeps its timer,
    // so requests resume if the connection becomes valid again.
    if (!m_connection || !m_connection->isValid()) {
        if (state != RosterReading && state != RosterRecorded)
            stopTimer();
        return;
    }
    switch (state) {
    case RosterRecorded:
        VarnixLogger::common().localLog(QStringLiteral("workout recorded.. invalid"),
                                        QStringLiteral("ping(_:)"));
        stopTimer();
        break;
    case RosterReading:
        sendWithoutRetries(KYTSensorCmdKeyRequestTime, [](int, double, KYTError) {});
        break;
    default:
        // The reading screen has left this entry (cleared, or timed out): no reader may keep
        // asking the pedometer once nobody waits for it.
        stopTimer();
        break;
    }
}

// Accepts readings until one yields a record; later ones are ignored. A reading that gives no
// record leaves the state unchanged, so the next reading can still succeed.
void VelkoReader::handleWithData(const KYTPedometerDataPtr& data, qint64 rssi)
{
    Q_UNUSED(rssi);
    if (!data)
        return;
    const auto available = flagOf(*data, KYTSensorDataParameterKeyDataAvailable);
    const auto noSteps = flagOf(*data, KYTSensorDataParameterKeyNoStepsRecorded);
    if (m_pedometerData)
        return;
    // The flag has three states, and both false and absent count as not ready.
    if (available != true) {
        VarnixLogger::common().localLog(QStringLiteral("DATA is not READY!!!!!"),
                                        QStringLiteral("handle(data:rssi:)"));
        return;
    }
    // A pedometer without steps still gives a record, with every listed value 0 and dated now, so
    // this path needs no read time from the data.
    if (noSteps == true) {
        QVariantMap zero{{QStringLiteral("epromDate"), Scheduler::shared().now()}};
        for (const char* key : {"steps", "mvpa", "actTime", "mvpa60", "mvpa80", "mvpa90", "mvpa100",
                                "mvpa110", "mvpa120", "mvpa130", "mvpa140", "mvpa150", "mvpa160"})
            zero.insert(QString::fromLatin1(key), 0);
        setPedometerData(std::make_shared<const PedometerData>(PedometerDataDecoder::initWithKYTData(zero)));
        return;
    }
    if (auto record = getWorkoutData(*data))
        setPedometerData(record);
}

// Returns null when the data cannot be used yet: the connection reports that the pedometer
// received no data, the entry is already recorded, there is no connection, or the read time is
// missing.
PedometerDataPtr VelkoReader::getWorkoutData(const KYTPedometerData& data) const
{
    if (m_connection) {
        if (const auto current = std::dynamic_pointer_cast<KYTPedometerData>(m_connection->getData())) {
            // Only an explicit false rejects the reading; an absent flag compares unequal to false
            // and lets it through.
            if (flagOf(*current, KYTSensorDataParameterKeyPedometerReceivedData) == false)
                return nullptr;
        }
    }
    if (m_roster && m_roster->workoutRecorded() == RosterRecorded)
        return nullptr;
    if (m_pedometerData)
        return m_pedometerData;
    if (!m_connection)
        return nullptr;
    if (!data.readTime) {
        VarnixLogger::common().localLog(
            QStringLiteral("Varnix: PEDOMETER: %1 EEPROM DATE CREATION ISSUE").arg(m_userID),
            QStringLiteral("getWorkoutData(data:)"));
        return nullptr;
    }
    // The marker for an invalid spm is replaced by 0 so that it does not reach the record as a
    // real value.
    const quint16 level = data.spm == KYTPedometerInvalidSpm ? 0 : data.spm;
    const QVariantMap values{
        {QStringLiteral("epromDate"), *data.readTime},
        {QStringLiteral("steps"), data.steps},
        {QStringLiteral("mvpa"), data.mvpa},
        {QStringLiteral("spm"), level},
        {QStringLiteral("actTime"), data.actTime},
        {QStringLiteral("mvpa60"), data.mvpa60},
        {QStringLiteral("mvpa80"), data.mvpa80},
        {QStringLiteral("mvpa90"), data.mvpa90},
        {QStringLiteral("mvpa100"), data.mvpa100},
        {QStringLiteral("mvpa110"), data.mvpa110},
        {QStringLiteral("mvpa120"), data.mvpa120},
        {QStringLiteral("mvpa130"), data.mvpa130},
        {QStringLiteral("mvpa140"), data.mvpa140},
        {QStringLiteral("mvpa150"), data.mvpa150},
        {QStringLiteral("mvpa160"), data.mvpa160},
    };
    return std::make_shared<const PedometerData>(PedometerDataDecoder::initWithKYTData(values));
}

// The record is stored before the callback runs, so the callback can already read it from the
// reader. Storing null only clears the record: no callback is made and the timer is left as it is.
void VelkoReader::setPedometerData(const PedometerDataPtr& data)
{
    m_pedometerData = data;
    if (!data)
        return;
    // The callback may drop the reader; keep it alive until the timer is stopped.
    const VelkoReaderPtr self = shared_from_this();
    if (m_onPedometerDataReceive)
        m_onPedometerDataReceive(self, data);
    stopTimer();
}

void VelkoReader::stopAndFlush()
{
    if (!m_connection || !m_connection->isValid())
        return;
    // A weak pointer keeps the pending command from prolonging the reader's life. The flush waits
    // for the command's completion, because flushing at once could discard the stop command
    // itself; it happens whatever the result, provided the reader still exists.
    std::weak_ptr<VelkoReader> weak = weak_from_this();
    sendWithoutRetries(KYTSensorCmdKeyStopBeaconing, [weak](int, double, KYTError) {
        if (auto self = weak.lock())
            if (self->m_connection)
                self->m_connection->commandQueue().flush();
    });
}

qint64 VelkoReader::pedometerSoftwareVersion() const
{
    if (!m_connection)
        return 0;
    // The cast gives null for missing data and for data of another type; both report version 0.
    const auto data = std::dynamic_pointer_cast<KYTPedometerData>(m_connection->getData());
    return data ? data->majorVersion : 0;
}
