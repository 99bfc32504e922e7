#pragma once

#include "ModelTypes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class UploadHost;

// The main window's view of the pedometer hardware and of the upload: the reader and hub
// counters, the "Workouts Recorded" line, the students whose reading failed with the warning
// that guards leaving them behind, and the opening of the set-up tab once hardware is there.
// The application delegate owns one and forwards its operations of the same names here.
class HardwareStatus : public QObject {
    Q_OBJECT
public:
    explicit HardwareStatus(UploadHost& host, QObject* parent = nullptr);
    ~HardwareStatus() override;

    UploadHost& host() const { return m_host; }

    // Writes the heartbeat to the system log and keeps its text.
    void updateStatus(const QString& status);
    // A paired hub was attached: the set-up tab opens, and the distress broadcast is heard.
    void hubIsActive();
    void scanForSensorActivity();
    void readersUpdateNotification() { updateReadersAndHubCount(); }
    void updateReadersAndHubCount();

    void clearWorkoutsRecordedTextField();
    void updateWorkoutsRecordedAddingCount(qint64 count);
    // The reading screen hands its whole bad-read set after every change, none when cleared.
    void updatePedometerBadReadList(std::optional<QList<RosterPtr>> list);
    // The incomplete-upload warning; true lets the caller go on.
    bool showBadUploadPedometerWarning();

    qint64 totalWorkoutsRecorded() const { return m_totalWorkoutsRecorded; }
    QString workoutsRecordedText() const { return m_workoutsRecordedText; }
    std::optional<QList<RosterPtr>> badPedometerReads() const { return m_badPedometerReads; }
    bool isHubActive() const { return m_isHubActive; }
    // The set-up tab may be selected: a paired hub became active or a USB reader is attached.
    bool isSetupReady() const { return m_setupReady; }
    QString heartbeatStatus() const { return m_heartbeatStatus; }
    qint64 readerCount() const { return m_readerCount; }
    qint64 hubCount() const { return m_hubCount; }

    // Where the counts come from; the defaults ask the USB reader manager and the hub manager.
    void setReaderCountSource(std::function<qint64()> source) { m_readerCountSource = std::move(source); }
    void setHubCountSource(std::function<qint64()> source) { m_hubCountSource = std::move(source); }

    static QString workoutsRecordedLine(qint64 total, qint64 rosterCount);

signals:
    void setupReadyChanged(bool ready);

private:
    void makeSetupReady();
    void subscribeToDistress();

    UploadHost& m_host;
    qint64 m_totalWorkoutsRecorded = 0;
    QString m_workoutsRecordedText;
    std::optional<QList<RosterPtr>> m_badPedometerReads;
    bool m_isHubActive = false;
    bool m_setupReady = false;
    bool m_distressSubscribed = false;
    QString m_heartbeatStatus;
    qint64 m_readerCount = 0;
    qint64 m_hubCount = 0;
    std::function<qint64()> m_readerCountSource;
    std::function<qint64()> m_hubCountSource;
};
