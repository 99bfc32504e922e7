/*
 * Extends a sensor connection with what a firmware upload needs. The program sets the delegate and
 * data source and then issues the link command; the backend fills in the identity and packet and
 * reports back. Set the delegate first, since reports made without one are lost.
 */
#pragma once

#include "KYTAntFSPacket.h"
#include "KYTAntfsDelegate.h"
#include "KYTOTAFirmwareDataSource.h"
#include "KYTSensorConnection.h"

// The connection over which the framework updates a pedometer's firmware.
class KYTOTAFirmwareConnection final : public KYTSensorConnection {
public:
    QString deviceUUID() const { return m_uuid; }
    KYTAntFSPacket antFSPacket() const { return m_packet; }

    void setAntFsDelegate(const std::shared_ptr<KYTAntfsDelegate>& delegate) { m_antFs = delegate; }
    std::shared_ptr<KYTAntfsDelegate> antFsDelegate() const { return m_antFs.lock(); }
    void setOtaDataSource(const std::shared_ptr<KYTOTAFirmwareDataSource>& source)
    {
        m_source = source;
    }
    std::shared_ptr<KYTOTAFirmwareDataSource> otaDataSource() const { return m_source.lock(); }

    // Starts the ANT-FS link.
    void issueLinkCommand();

    KYTOTAFirmwareConnectionPtr self();

    // Backend side.
    void setDeviceUUID(const QString& uuid) { m_uuid = uuid; }
    void setAntFSPacket(KYTAntFSPacket packet) { m_packet = std::move(packet); }
    void reportState(qint64 state);
    void reportProgress(double progress);
    void reportResponse(qint64 response);

private:
    QString m_uuid;
    KYTAntFSPacket m_packet;
    // Weak, like the data source below: the connection does not keep either alive, and the getters
    // return null once the owner has let go.
    std::weak_ptr<KYTAntfsDelegate> m_antFs;
    std::weak_ptr<KYTOTAFirmwareDataSource> m_source;
};
