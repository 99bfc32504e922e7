/*
 * Wraps one scheduler call whose id is kept for cancelling; without a positive timeout no
 * scheduler is stored, and the other methods then do nothing.
 */
#include "VXBlockTimer.h"

VXBlockTimer::VXBlockTimer(double timeout, std::function<void()> timeoutHandler)
{
    // Written as a negation so that NaN is rejected too.
    if (!(timeout > 0))
        return;
    m_scheduler = &Scheduler::shared();
    // Whole milliseconds, truncated as the nanosecond start time was.
    const Scheduler::Duration delay(qint64(timeout * 1000.0));
    m_timer = m_scheduler->after(delay, [handler = std::move(timeoutHandler)] {
        if (handler)
            handler();
    });
}

VXBlockTimer::~VXBlockTimer()
{
    stopTimer();
}

void VXBlockTimer::stopTimer()
{
    if (m_scheduler && m_timer)
        m_scheduler->cancel(m_timer);
    m_timer = 0;
}

bool VXBlockTimer::isPending() const
{
    return m_scheduler && m_timer && m_scheduler->isActive(m_timer);
}
