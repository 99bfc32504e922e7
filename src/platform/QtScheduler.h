/*
 * Declares a scheduler that owns each pending timer through a map entry, so erasing the entry
 * stops the timer and drops its callback.
 */
#pragma once

#include "Scheduler.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>

class QTimer;

// The program's scheduler on the Qt event loop.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    TimerId schedule(Duration delay, std::function<void()> work, TimerKind kind,
                     bool repeats) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    Duration elapsed() const override;
    QDateTime now() const override;

private:
    struct Entry {
        std::unique_ptr<QTimer> timer;
        std::function<void()> work;
        TimerKind kind;
        bool repeats;
        // Set while a delivery sits at the gate; further timeouts are dropped until it runs.
        bool waitingAtGate = false;
    };
    void fire(TimerId id);

    QElapsedTimer m_clock;
    // Grows with each schedule call and is not reused after a cancel.
    TimerId m_nextId = 1;
    std::map<TimerId, Entry> m_entries;
};
