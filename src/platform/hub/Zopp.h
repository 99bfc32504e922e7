#pragma once

#include "KYTHubBackend.h"
#include "KYTTypes.h"
#include "ZoppRadio.h"

#include <QList>
#include <QString>

class ZoppConnectionDelegate;

// A Quenzo HUB as the framework reports it. The backend keeps its values; the program reads
// them and asks the hub for sessions, modes and configuration through these operations.
class Zopp : public std::enable_shared_from_this<Zopp> {
public:
    // A hub always has its two radios; they are made with it.
    static ZoppPtr create();

    QString name() const { return m_name; }
    QString vendorName() const { return m_vendorName; }
    // Dotted text; "0.0.0" when the hub has not told it.
    QString firmwareVersion() const { return m_firmwareVersion; }
    qint64 hardwareType() const { return m_hardwareType; }
    bool controlled() const { return m_controlled; }
    QString macAddress() const { return m_macAddress; }
    QString ipAddress() const { return m_ipAddress; }
    QString ConnectionStatus() const { return m_connectionStatus; }
    QString adhocSSID() const { return m_adhocSSID; }
    qint64 operatingMode() const { return m_operatingMode; }
    quint64 totalANTPacketsReceived() const { return m_packets; }
    quint8 connectionInfo() const { return m_connectionInfo; }
    QString description() const;
    QString debugDescription() const;

    std::shared_ptr<ZoppConnectionDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ZoppConnectionDelegate>& delegate)
    {
        m_delegate = delegate;
        if (delegate)
            m_lastDelegate = delegate;
    }

    QList<ZoppRadioPtr> radios() const { return m_radios; }
    // The two RF channel values; the program writes new values into this list before it
    // sends the configuration.
    QList<int>& antChanArr() { return m_antChan; }
    const QList<int>& antChanArr() const { return m_antChan; }

    void openControlSession();
    void endControlSession();
    void enterBasetationMode();
    void disableEncryptionWithCompletion(KYTHubBackend::EncryptionCompletion completion);
    void updateZoppConfig(int value);
    void updateFirmwareWithBundle(const KYTFirmwareBundle& bundle,
                                  KYTHubBackend::FirmwareProgress completionHandler);
    void removeZoppRadioEventObserver(const void* observer, qint64 event);

    // Backend side.
    void setName(const QString& v) { m_name = v; }
    void setVendorName(const QString& v) { m_vendorName = v; }
    void setFirmwareVersion(const QString& v) { m_firmwareVersion = v; }
    void setHardwareType(qint64 v) { m_hardwareType = v; }
    void setControlled(bool v) { m_controlled = v; }
    void setMacAddress(const QString& v) { m_macAddress = v; }
    void setIpAddress(const QString& v) { m_ipAddress = v; }
    void setConnectionStatus(const QString& v) { m_connectionStatus = v; }
    void setAdhocSSID(const QString& v) { m_adhocSSID = v; }
    void setOperatingMode(qint64 v) { m_operatingMode = v; }
    void setTotalANTPacketsReceived(quint64 v) { m_packets = v; }
    void setConnectionInfo(quint8 v) { m_connectionInfo = v; }
    void setRadios(QList<ZoppRadioPtr> radios) { m_radios = std::move(radios); }
    // The control session began: the delegate hears of it.
    void reportControlStarted(const KYTZoppControlConfig& config);

private:
    Zopp() = default;

    QString m_name;
    QString m_vendorName;
    QString m_firmwareVersion = QStringLiteral("0.0.0");
    qint64 m_hardwareType = 0;
    bool m_controlled = false;
    QString m_macAddress;
    QString m_ipAddress;
    QString m_connectionStatus;
    QString m_adhocSSID;
    qint64 m_operatingMode = 0;
    quint64 m_packets = 0;
    quint8 m_connectionInfo = 0;
    std::weak_ptr<ZoppConnectionDelegate> m_delegate;
    std::weak_ptr<ZoppConnectionDelegate> m_lastDelegate;
    QList<ZoppRadioPtr> m_radios;
    QList<int> m_antChan{0, 0};
};
