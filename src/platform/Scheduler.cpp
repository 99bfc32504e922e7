/*
 * Routes both convenience calls into the virtual schedule and picks the shared instance: an
 * installed scheduler first, else a QtScheduler built on first use.
 */
#include "Scheduler.h"

#include "QtScheduler.h"

namespace {
Scheduler* g_installed = nullptr;
}

TimerId Scheduler::timer(Duration interval, std::function<void()> work, bool repeats)
{
    return schedule(interval, std::move(work), TimerKind::Timer, repeats);
}

TimerId Scheduler::after(Duration delay, std::function<void()> work)
{
    return schedule(delay, std::move(work), TimerKind::Delay, false);
}

Scheduler& Scheduler::shared()
{
    if (g_installed)
        return *g_installed;
    static QtScheduler qtScheduler;
    return qtScheduler;
}

void Scheduler::setShared(Scheduler* scheduler)
{
    // The pointer is not owned; the caller keeps the object alive while it is installed.
    g_installed = scheduler;
}
