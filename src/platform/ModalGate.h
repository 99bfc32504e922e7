#pragma once

#include <QtGlobal>

#include <deque>
#include <functional>

// While an application-modal alert or dialog runs, timers, USB reader input and hub callbacks
// wait here and are released in order when the last modal session ends. Sheets and one-shot
// main-queue delays are not held.
class ModalGate {
public:
    // Runs `work` now, or queues it until the gate opens.
    void deliver(std::function<void()> work);

    bool isHeld() const { return m_depth > 0; }
    void enter();
    void leave();

private:
    int m_depth = 0;
    bool m_releasing = false;
    std::deque<std::function<void()>> m_pending;
};

// Holds the gate for its lifetime; wrap every application-modal run in one.
class ModalScope {
public:
    explicit ModalScope(ModalGate& gate) : m_gate(gate) { m_gate.enter(); }
    ~ModalScope() { m_gate.leave(); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    ModalGate& m_gate;
};
