#pragma once

#include "Scheduler.h"

#include <map>

// A scheduler on a virtual clock: nothing runs until the test advances time, and then due
// work runs in due-time order (ties in the order it was scheduled).
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2015, 3, 9), QTime(9, 0)));

    TimerId schedule(Duration delay, std::function<void()> work, TimerKind kind,
                     bool repeats) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    Duration elapsed() const override { return m_elapsed; }
    QDateTime now() const override { return m_start.addMSecs(m_elapsed.count()); }

    // Moves the clock forward, running everything that falls due on the way.
    void advance(Duration by);
    void advanceSeconds(double s) { advance(seconds(s)); }
    // Runs whatever is due now (a zero delay) without moving the clock.
    void runDue() { advance(Duration(0)); }
    int pendingCount() const { return int(m_entries.size()); }
    // The wall clock moves on (the machine slept overnight) while no timer falls due.
    void shiftWallClock(Duration by) { m_start = m_start.addMSecs(by.count()); }

private:
    struct Entry {
        Duration due;
        quint64 order;
        Duration interval;
        std::function<void()> work;
        TimerKind kind;
        bool repeats;
        bool waitingAtGate = false;
    };
    void fire(TimerId id);

    QDateTime m_start;
    Duration m_elapsed{0};
    TimerId m_nextId = 1;
    quint64 m_nextOrder = 1;
    std::map<TimerId, Entry> m_entries;
};
