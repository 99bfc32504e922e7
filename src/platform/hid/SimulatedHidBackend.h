#pragma once

#include "HidBackend.h"
#include "SimulatedReader.h"

#include <map>
#include <memory>

// A USB bus of simulated readers for tests: plug readers in under a path, unplug them, and
// refuse opening one as a missing permission would.
class SimulatedHidBackend final : public HidBackend {
public:
    static constexpr quint16 zentoVendorId = 0x1164;
    static constexpr quint16 zentoProductId = 0x451C;

    std::shared_ptr<SimulatedReader> plug(const QByteArray& path, quint16 vendorId = zentoVendorId,
                                          quint16 productId = zentoProductId);
    // The reader's open handles fail from now on and enumeration no longer lists it.
    void unplug(const QByteArray& path);
    std::shared_ptr<SimulatedReader> reader(const QByteArray& path) const;

    void refuseOpen(const QByteArray& path, const QString& reason) { m_refused[path] = reason; }
    void allowOpen(const QByteArray& path) { m_refused.erase(path); }
    void setInitializeFails(bool fails) { m_initializeFails = fails; }

    int openAttempts() const { return m_openAttempts; }
    int enumerations() const { return m_enumerations; }

    bool initialize() override { return !m_initializeFails; }
    QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidDevice> open(const QByteArray& path, QString* error) override;

private:
    struct Plugged {
        std::shared_ptr<SimulatedReader> reader;
        quint16 vendorId;
        quint16 productId;
    };
    std::map<QByteArray, Plugged> m_plugged;
    std::map<QByteArray, QString> m_refused;
    bool m_initializeFails = false;
    int m_openAttempts = 0;
    int m_enumerations = 0;
};
