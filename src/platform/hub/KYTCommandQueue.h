#pragma once

#include "KYTTypes.h"

// The commands waiting to go to one pedometer.
class KYTCommandQueue {
public:
    explicit KYTCommandQueue(KYTPedometerConnection& owner) : m_owner(owner) {}
    // Drops every command not yet sent.
    void flush();

private:
    KYTPedometerConnection& m_owner;
};
