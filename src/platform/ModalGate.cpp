#include "ModalGate.h"

void ModalGate::deliver(std::function<void()> work)
{
    if (!work)
        return;
    if (m_depth > 0 || m_releasing) {
        m_pending.push_back(std::move(work));
        return;
    }
    work();
}

void ModalGate::enter()
{
    ++m_depth;
}

void ModalGate::leave()
{
    Q_ASSERT(m_depth > 0);
    if (m_depth > 0)
        --m_depth;
    if (m_depth > 0 || m_releasing)
        return;
    // Work released here may open another modal session; what it queues stays queued until then.
    m_releasing = true;
    while (!m_pending.empty() && m_depth == 0) {
        auto work = std::move(m_pending.front());
        m_pending.pop_front();
        m_releasing = false;
        work();
        m_releasing = true;
    }
    m_releasing = false;
}
