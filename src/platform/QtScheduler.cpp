/*
 * Keeps one QTimer per piece of work in a map keyed by id; an id is active for as long as its
 * entry is there. A timeout reaches fire, which runs delays directly and passes timers to the
 * modal gate. The gate gets a closure that looks the id up again, so cancelling held work still
 * stops it.
 */
#include "QtScheduler.h"

#include <QTimer>

QtScheduler::QtScheduler()
{
    m_clock.start();
}

QtScheduler::~QtScheduler() = default;

TimerId QtScheduler::schedule(Duration delay, std::function<void()> work, TimerKind kind,
                              bool repeats)
{
    const TimerId id = m_nextId++;
    Entry entry;
    entry.timer = std::make_unique<QTimer>();
    entry.timer->setTimerType(Qt::PreciseTimer);
    entry.timer->setSingleShot(!repeats);
    // A negative delay is raised to 0, so -5 ms becomes an interval of 0.
    entry.timer->setInterval(int(std::max<qint64>(0, delay.count())));
    entry.work = std::move(work);
    entry.kind = kind;
    entry.repeats = repeats;
    QObject::connect(entry.timer.get(), &QTimer::timeout, [this, id] { fire(id); });
    entry.timer->start();
    m_entries.emplace(id, std::move(entry));
    return id;
}

void QtScheduler::fire(TimerId id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    Entry& entry = it->second;
    auto run = [this, id] {
        auto found = m_entries.find(id);
        if (found == m_entries.end())
            return;
        found->second.waitingAtGate = false;
        auto work = found->second.work; // the entry may go while it runs
        // A one-shot entry goes before its work runs, so isActive already answers false inside it.
        if (!found->second.repeats)
            m_entries.erase(found);
        work();
    };
    if (entry.kind == TimerKind::Delay) {
        run();
        return;
    }
    // A held repeating timer fires once when the gate opens, as a run-loop timer does.
    if (entry.waitingAtGate)
        return;
    // Set before deliver: if the closure runs at once, it resets the flag and may erase the entry
    // behind this reference.
    entry.waitingAtGate = m_gate.isHeld();
    m_gate.deliver(run);
}

void QtScheduler::cancel(TimerId id)
{
    m_entries.erase(id);
}

bool QtScheduler::isActive(TimerId id) const
{
    return m_entries.count(id) != 0;
}

Scheduler::Duration QtScheduler::elapsed() const
{
    return Duration(m_clock.elapsed());
}

QDateTime QtScheduler::now() const
{
    return QDateTime::currentDateTime();
}
