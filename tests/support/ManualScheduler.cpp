/*
 * Runs timers on a clock that moves only inside advance(). Each pass there picks the earliest due
 * entry, sets the clock to its due time and hands it to fire(), which runs delays at once and
 * sends other kinds through the gate.
 */
#include "ManualScheduler.h"

ManualScheduler::ManualScheduler(QDateTime start) : m_start(std::move(start)) {}

TimerId ManualScheduler::schedule(Duration delay, std::function<void()> work, TimerKind kind,
                                  bool repeats)
{
    const TimerId id = m_nextId++;
    const Duration interval = std::max(delay, Duration(0));
    m_entries.emplace(id, Entry{m_elapsed + interval, m_nextOrder++, interval, std::move(work), kind,
                                repeats});
    return id;
}

void ManualScheduler::cancel(TimerId id)
{
    m_entries.erase(id);
}

bool ManualScheduler::isActive(TimerId id) const
{
    return m_entries.count(id) != 0;
}

void ManualScheduler::advance(Duration by)
{
    const Duration target = m_elapsed + std::max(by, Duration(0));
    // The map is scanned afresh each pass because work may schedule or cancel. Going from 0 to 10
    // with entries due at 3 and 5, work run at 3 that schedules a delay of 1 gets it run at 4,
    // before 5.
    for (;;) {
        TimerId next = 0;
        const Entry* best = nullptr;
        for (const auto& [id, entry] : m_entries) {
            // A held entry keeps its old due time, so without this test it would be picked
            // forever.
            if (entry.due > target || entry.waitingAtGate)
                continue;
            if (!best || entry.due < best->due || (entry.due == best->due && entry.order < best->order)) {
                best = &entry;
                next = id;
            }
        }
        if (!best)
            break;
        m_elapsed = std::max(m_elapsed, best->due);
        fire(next);
    }
    m_elapsed = target;
}

void ManualScheduler::fire(TimerId id)
{
    auto it = m_entries.find(id);
    Entry& entry = it->second;
    if (entry.repeats) {
        // A repeating timer with no interval would never let the clock move.
        entry.due += std::max(entry.interval, Duration(1));
        entry.order = m_nextOrder++;
    }
    auto run = [this, id] {
        auto found = m_entries.find(id);
        if (found == m_entries.end())
            return;
        // With interval 10, next due at 20 and release at 35, the due time steps to 30, then 40.
        Entry& held = found->second;
        held.waitingAtGate = false;
        // Ticks missed while held are skipped, as a run-loop timer skips them.
        if (held.repeats)
            while (held.due <= m_elapsed)
                held.due += std::max(held.interval, Duration(1));
        // Copied because the entry may be erased before or during the call.
        auto work = held.work;
        if (!found->second.repeats)
            m_entries.erase(found);
        work();
    };
    if (entry.kind == TimerKind::Delay) {
        run();
        return;
    }
    if (m_gate.isHeld())
        entry.waitingAtGate = true;
    m_gate.deliver(run);
}
