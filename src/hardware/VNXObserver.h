#pragma once

#include <functional>

// One registration with the hub manager: who registered (compared by identity when it is
// removed) and what to call. Both are fixed when the record is made.
template <typename Callback>
class VNXObserver {
public:
    VNXObserver(const void* observer, Callback callback)
        : m_observer(observer), m_callback(std::move(callback))
    {
    }
    VNXObserver() = delete;

    const void* observer() const { return m_observer; }
    const Callback& callback() const { return m_callback; }

private:
    const void* m_observer;
    Callback m_callback;
};
