#pragma once

#include "ModalGate.h"

#include <QDateTime>
#include <QtGlobal>

#include <chrono>
#include <functional>

using TimerId = quint64;

// The kind of work asked for decides whether a modal alert holds it back.
enum class TimerKind {
    Timer, // run-loop timers: held while a modal alert runs
    Delay, // one-shot main-queue delays: never held
};

// Every timer, delay and "now" of the program goes through the one scheduler, so tests can run
// on a virtual clock.
class Scheduler {
public:
    using Duration = std::chrono::milliseconds;

    virtual ~Scheduler() = default;

    // Repeating or one-shot timer held by the modal gate.
    TimerId timer(Duration interval, std::function<void()> work, bool repeats);
    // One-shot delay that runs even while a modal alert is open.
    TimerId after(Duration delay, std::function<void()> work);

    virtual TimerId schedule(Duration delay, std::function<void()> work, TimerKind kind,
                             bool repeats) = 0;
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;

    // Monotonic time since the scheduler started, for durations.
    virtual Duration elapsed() const = 0;
    // Wall clock, for timestamps.
    virtual QDateTime now() const = 0;

    ModalGate& gate() { return m_gate; }

    static Scheduler& shared();
    // Tests install their own; passing nullptr returns to the Qt scheduler.
    static void setShared(Scheduler* scheduler);

protected:
    ModalGate m_gate;
};

// Seconds as a scheduler duration: the program speaks of 1.5 s, 58.0 s and so on.
inline Scheduler::Duration seconds(double s)
{
    return Scheduler::Duration(qRound64(s * 1000.0));
}
