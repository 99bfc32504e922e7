#pragma once

// The framework's own logger; the mask chooses which of its event kinds it writes.
class KYTLogEvents {
public:
    static KYTLogEvents& sharedLogger();
    void setLoggingMask(int mask) { m_mask = mask; }
    int loggingMask() const { return m_mask; }

private:
    int m_mask = 0;
};
