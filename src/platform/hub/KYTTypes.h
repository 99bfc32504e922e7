#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// Forward names and callback shapes shared by the hub framework's classes.
class Zopp;
class ZoppRadio;
class KYTSensorConnection;
class KYTPedometerConnection;
class KYTOTAFirmwareConnection;
class KYTPedometerData;
class KYTFirmwareBundle;

using ZoppPtr = std::shared_ptr<Zopp>;
using ZoppRadioPtr = std::shared_ptr<ZoppRadio>;
using KYTSensorConnectionPtr = std::shared_ptr<KYTSensorConnection>;
using KYTPedometerConnectionPtr = std::shared_ptr<KYTPedometerConnection>;
using KYTOTAFirmwareConnectionPtr = std::shared_ptr<KYTOTAFirmwareConnection>;

// A failed request carries its error's description; no error means success.
using KYTError = std::optional<QString>;

// Values of a command by name, each an entry {"kSetting": number}; empty for none.
using KYTCommandValues = QVariantMap;

// Completion of a sensor command: retries used, response time in seconds, error.
using KYTCommandCompletion = std::function<void(int retries, double responseTime, KYTError error)>;

// The configuration a hub hands over when its control session starts. The program passes it
// on untouched.
struct KYTZoppControlConfig {
    quint64 token = 0;
};
