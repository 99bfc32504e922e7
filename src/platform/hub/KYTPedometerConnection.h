#pragma once

#include "KYTCommandQueue.h"
#include "KYTPedometerData.h"
#include "KYTSensorCommandSettings.h"
#include "KYTSensorConnection.h"
#include "KYTSensorConnectionDelegate.h"
#include "KYTSignalEvent.h"

// The radio connection of one Velko pedometer.
class KYTPedometerConnection final : public KYTSensorConnection {
public:
    KYTPedometerConnection();

    bool isBusy() const { return m_busy; }
    double pktPerSec() const { return m_pktPerSec; }
    QList<KYTSignalEvent> signalEvents() const { return m_signalEvents; }
    KYTCommandQueue& commandQueue() { return m_queue; }

    std::shared_ptr<KYTSensorConnectionDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KYTSensorConnectionDelegate>& delegate)
    {
        m_delegate = delegate;
    }

    // Sends a command through the hub; without a backend the command goes nowhere and no
    // completion comes.
    void sendCommand(const QString& key, const KYTCommandValues& values,
                     const KYTSensorCommandSettings& settings, KYTCommandCompletion completion);

    KYTPedometerConnectionPtr self();

    // Backend side.
    void setBusy(bool busy) { m_busy = busy; }
    void setPktPerSec(double rate) { m_pktPerSec = rate; }
    void setSignalEvents(QList<KYTSignalEvent> events) { m_signalEvents = std::move(events); }
    // A packet arrived: it goes to the delegate. The current data (setData) is the backend's
    // to keep; it may differ from the packet.
    void deliverData(const KYTPedometerDataPtr& packet);

private:
    bool m_busy = false;
    double m_pktPerSec = 0;
    QList<KYTSignalEvent> m_signalEvents;
    KYTCommandQueue m_queue;
    std::weak_ptr<KYTSensorConnectionDelegate> m_delegate;
};
