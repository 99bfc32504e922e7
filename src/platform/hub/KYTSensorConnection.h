#pragma once

#include "KYTSensorData.h"
#include "KYTTypes.h"

#include <QString>

// A sensor the framework reports through a hub. The backend keeps its values up to date;
// the program reads them.
class KYTSensorConnection : public std::enable_shared_from_this<KYTSensorConnection> {
public:
    virtual ~KYTSensorConnection() = default;

    qint64 typeOfSensor() const { return m_type; }
    bool isValid() const { return m_valid; }
    qint64 deviceNumber() const { return m_deviceNumber; }
    qint64 frequency() const { return m_frequency; }
    QString deviceIDString() const { return m_deviceId; }
    qint64 rssi() const { return m_rssi; }
    // The connection's current data; a pedometer's is a KYTPedometerData.
    KYTSensorDataPtr getData() const { return m_data; }

    // Backend side.
    void setTypeOfSensor(qint64 type) { m_type = type; }
    void setValid(bool valid) { m_valid = valid; }
    void setDeviceNumber(qint64 number) { m_deviceNumber = number; }
    void setFrequency(qint64 frequency) { m_frequency = frequency; }
    void setDeviceIDString(const QString& id) { m_deviceId = id; }
    void setRssi(qint64 rssi) { m_rssi = rssi; }
    void setData(KYTSensorDataPtr data) { m_data = std::move(data); }

protected:
    qint64 m_type = 0;
    bool m_valid = true;
    qint64 m_deviceNumber = 0;
    qint64 m_frequency = 0;
    QString m_deviceId;
    qint64 m_rssi = 0;
    KYTSensorDataPtr m_data;
};
