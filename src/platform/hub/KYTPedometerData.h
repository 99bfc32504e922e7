#pragma once

#include "KYTSensorData.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// The common data page every pedometer reports beside its readings.
struct KYTCommonData {
    quint16 modelNumber = 0;
    quint8 hardwareVersion = 0;
    qint64 softwareVersion = 0;
};

// One report of a Velko pedometer: named parameters that may be marked not valid, and the
// reading's values. Built by the hub backend; the program only reads it.
class KYTPedometerData final : public KYTSensorData {
public:
    // The parameter's value; nothing when it is missing, or when `onlyIfValid` and the
    // framework did not mark it valid.
    QVariant getParameterValueForKey(const QString& key, bool onlyIfValid) const;
    void setParameter(const QString& key, const QVariant& value, bool valid = true);
    void removeParameter(const QString& key) { m_parameters.remove(key); }

    // A missing or invalid parameter reads as 0 or false.
    qint64 integerParameter(const QString& key) const;
    bool boolParameter(const QString& key) const;

    qint64 majorVersion = 0;
    int tag = 1;
    quint16 spm = 0;
    KYTCommonData commonData;
    KYTCommonData getCommonData() const { return commonData; }
    std::optional<QString> readTime;
    qint32 steps = 0;
    double mvpa = 0;
    double actTime = 0;
    double mvpa60 = 0;
    double mvpa80 = 0;
    double mvpa90 = 0;
    double mvpa100 = 0;
    double mvpa110 = 0;
    double mvpa120 = 0;
    double mvpa130 = 0;
    double mvpa140 = 0;
    double mvpa150 = 0;
    double mvpa160 = 0;

private:
    struct Parameter {
        QVariant value;
        bool valid = true;
    };
    QHash<QString, Parameter> m_parameters;
};

using KYTPedometerDataPtr = std::shared_ptr<KYTPedometerData>;
