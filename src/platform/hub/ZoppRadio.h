/*
 * Keeps one radio's index, its modes and a link to its hub; requests go to the backend, while the
 * stored modes change only through the setters.
 */
#pragma once

#include "KYTHubBackend.h"
#include "KYTTypes.h"

// One of a hub's two radios: index 0 scans, index 1 hears the pedometers.
class ZoppRadio : public std::enable_shared_from_this<ZoppRadio> {
public:
    ZoppRadio(const ZoppPtr& zopp, int index) : m_zopp(zopp), m_index(index) {}

    void configureRadioWithMode(int mode, KYTHubBackend::RadioSuccess onSuccess,
                                KYTHubBackend::RadioFailure onFailure);
    int firmwareMode() const { return m_firmwareMode; }
    void changeRadioFirmwareMode(int mode);

    int index() const { return m_index; }
    // Null once the hub is gone, so test it before use.
    ZoppPtr zopp() const { return m_zopp.lock(); }
    int mode() const { return m_mode; }

    // Backend side.
    void setFirmwareMode(int mode) { m_firmwareMode = mode; }
    void setMode(int mode) { m_mode = mode; }

private:
    // Weak because the hub owns its radios; a shared pointer here would keep both alive for good.
    std::weak_ptr<Zopp> m_zopp;
    int m_index = 0;
    int m_firmwareMode = ZoppRadioFirmwareAnt;
    int m_mode = -1;
};
