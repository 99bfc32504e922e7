#pragma once

#include "KYTPedometerConnection.h"
#include "ModelTypes.h"
#include "PedometerData.h"

#include <QDateTime>
#include <QVariantMap>

#include <functional>
#include <memory>

class VelkoReader;
using VelkoReaderPtr = std::shared_ptr<VelkoReader>;

// Reads one Velko pedometer connection for one roster entry: marks the entry "reading", asks
// the pedometer for its time every 15.0 s while the reading lasts, turns the first complete
// data into a PedometerData for the reading screen, and on request tells the pedometer to stop
// transmitting. A running timer keeps the reader alive; stopping the timer lets it go.
class VelkoReader : public std::enable_shared_from_this<VelkoReader> {
public:
    using DataCallback = std::function<void(const VelkoReaderPtr&, const PedometerDataPtr&)>;

    static constexpr double kRequestInterval = 15.0;

    static VelkoReaderPtr initWithRoster(const RosterPtr& roster, qint64 userId,
                                         const KYTPedometerConnectionPtr& connection);
    ~VelkoReader();
    VelkoReader(const VelkoReader&) = delete;
    VelkoReader& operator=(const VelkoReader&) = delete;

    void setOnPedometerDataReceive(DataCallback callback) { m_onPedometerDataReceive = std::move(callback); }
    // Every passed-on reading of the connection; the signal strength is not used.
    void handleWithData(const KYTPedometerDataPtr& data, qint64 rssi);
    // Tells the pedometer to stop transmitting, then flushes its command queue.
    void stopAndFlush();
    // The reading screen stops the timer when it drops the reader.
    void stopTimer();
    bool isTimerRunning() const;
    // The timer's tick.
    void ping();

    RosterPtr roster() const { return m_roster; }
    qint64 userID() const { return m_userID; }
    KYTPedometerConnectionPtr connection() const { return m_connection; }
    QDateTime createdDate() const { return m_createdDate; }
    void setCreatedDate(const QDateTime& date) { m_createdDate = date; }
    PedometerDataPtr pedometerData() const { return m_pedometerData; }
    // Storing a record calls the callback and stops the timer.
    void setPedometerData(const PedometerDataPtr& data);
    WorkoutPtr workout() const { return m_workout; }
    void setWorkout(const WorkoutPtr& workout) { m_workout = workout; }
    // The major version of the pedometer's current data, 0 without one.
    qint64 pedometerSoftwareVersion() const;

private:
    VelkoReader(const RosterPtr& roster, qint64 userId, const KYTPedometerConnectionPtr& connection);
    PedometerDataPtr getWorkoutData(const KYTPedometerData& data) const;
    void sendWithoutRetries(const QString& key, KYTCommandCompletion completion);

    quint64 m_timer = 0;
    RosterPtr m_roster;
    qint64 m_userID = 0;
    KYTPedometerConnectionPtr m_connection;
    PedometerDataPtr m_pedometerData;
    WorkoutPtr m_workout;
    DataCallback m_onPedometerDataReceive;
    QDateTime m_createdDate;
};
