#pragma once

#include "ModelObject.h"
#include "PedometerData.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// One stored reading of a roster entry. Times are stored in whole seconds and the read time as
// local time text "yyyy-MM-dd HH:mm:ss", which SQLite's date functions read.
class Workout : public ModelObject {
    Q_OBJECT
public:
    // Stores the reading for the entry; spm is the steps-per-minute threshold (80 ... 160) and
    // pedoNum the pedometer number the reading came from. Nothing without an open database or an
    // entry.
    static WorkoutPtr initWithRoster(const RosterPtr& roster, int spm, const PedometerData& data, qint64 pedoNum,
                                     const DatabaseQueuePtr& database);

    // The stored form of a reading's read time: a date value as local time, a text in any of the
    // forms readers deliver rewritten, and none (or text that is no time) as now.
    static QString storedReadTime(const PedometerData::ReadTime& readTime, const std::function<QDateTime()>& now);
    // Seconds as the whole number a time column holds.
    static int storedSeconds(double seconds);
    // The values a reading would be stored with: steps, activity time, MVPA and the ten MVPA
    // bands, in that order.
    static QList<qint64> storedValues(const PedometerData& data);
    // This workout's values in the same order.
    QList<qint64> storedValues() const;

    QUuid workoutId() const { return identifier(); }
    RosterPtr roster() const { return m_roster; }
    // Gives the workout to another entry (a reading assigned to the wrong student).
    void setRoster(const RosterPtr& roster);
    qint64 pedometerId() const { return m_pedometerNumber; }
    int step() const { return m_step; }
    int spm() const { return m_spm; }
    int mvpa() const { return m_mvpa; }
    int actTime() const { return m_actTime; }
    int mvpa60() const { return m_bands[0]; }
    int mvpa80() const { return m_bands[1]; }
    int mvpa90() const { return m_bands[2]; }
    int mvpa100() const { return m_bands[3]; }
    int mvpa110() const { return m_bands[4]; }
    int mvpa120() const { return m_bands[5]; }
    int mvpa130() const { return m_bands[6]; }
    int mvpa140() const { return m_bands[7]; }
    int mvpa150() const { return m_bands[8]; }
    int mvpa160() const { return m_bands[9]; }
    QString readTime() const { return m_readTime; }

    // In memory only: the pedometer was cleared after this reading.
    bool didClearData() const { return m_didClearData; }
    void setDidClearData(bool cleared);

    // Deletes the workout; true only when its row was deleted.
    bool remove();

    QString description() const override;

signals:
    void rosterChanged(const RosterPtr& roster);
    void didClearDataChanged(bool cleared);

private:
    Workout(const DatabaseQueuePtr& queue, const QUuid& id, RosterPtr roster, qint64 pedometerNumber);

    RosterPtr m_roster;
    qint64 m_pedometerNumber = 0;
    int m_step = 0;
    int m_spm = 0;
    int m_mvpa = 0;
    int m_actTime = 0;
    int m_bands[10] = {};
    QString m_readTime;
    bool m_didClearData = false;
};
