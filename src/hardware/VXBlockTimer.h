#pragma once

#include "Scheduler.h"

#include <functional>
#include <memory>

// A one-shot timer on the program's scheduler that calls its handler once, `timeout` seconds
// after it was made. A timeout of 0 or less never fires. Stopping it, or destroying it, cancels
// the handler.
class VXBlockTimer {
public:
    VXBlockTimer(double timeout, std::function<void()> timeoutHandler);
    ~VXBlockTimer();
    VXBlockTimer(const VXBlockTimer&) = delete;
    VXBlockTimer& operator=(const VXBlockTimer&) = delete;

    static std::unique_ptr<VXBlockTimer> initWithTimeout(double timeout, std::function<void()> timeoutHandler)
    {
        return std::make_unique<VXBlockTimer>(timeout, std::move(timeoutHandler));
    }

    void stopTimer();
    bool isPending() const;

private:
    Scheduler* m_scheduler = nullptr;
    TimerId m_timer = 0;
};
