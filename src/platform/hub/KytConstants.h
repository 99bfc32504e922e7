#pragma once

#include <QString>
#include <QtGlobal>

// The hub framework's fixed values, in one place so that every caller compares against the
// same numbers and widths.

// Sensor types of the white list.
constexpr qint64 KYTSensorTypePedometer = 0x40000004;
constexpr qint64 KYTSensorTypeFilter129 = 129;
constexpr qint64 KYTSensorTypeFilter128 = 128;

// Hub states reported to the hub-state observers.
constexpr qint64 KYTZoppStateConnected = 2;
constexpr qint64 KYTZoppStateGone = 3;
constexpr qint64 KYTZoppStateDistress = 254;

// Sensor states reported to the sensor-state observers.
constexpr qint64 KYTSensorStateAdded = 1;
constexpr qint64 KYTSensorStateRemoved = 2;

// The services value that starts network monitoring.
constexpr int KYTMonitoringServices = 2;

// A pedometer that could not report a user id sends this 32-bit value.
constexpr quint32 KYTPedometerInvalidUserId = 0xFFFFFFFFu;
// A pedometer without a steps-per-minute level sends this 16-bit value.
constexpr quint16 KYTPedometerInvalidSpm = 0xFFFFu;

// User ids travel as 64-bit numbers through the program but the pedometer holds 32 bits, so
// the invalid marker is recognised at that width, whatever sign the caller's type gives it.
constexpr bool isInvalidPedometerUserId(qint64 userId)
{
    return quint32(quint64(userId) & 0xFFFFFFFFu) == KYTPedometerInvalidUserId
        && (userId == qint64(KYTPedometerInvalidUserId) || userId == -1);
}

// Radio modes given to configureRadioWithMode.
constexpr int ZoppRadioModeAntPlusScan = 0;
constexpr int ZoppRadioModeAntFsScan = 2;
constexpr int ZoppRadioModePedometer = 4;
// Radio firmware modes: 1 is ANT; 2, 3 and 4 are BLE variants.
constexpr int ZoppRadioFirmwareAnt = 1;

// Radio event the over-the-air upload observes on its hub.
constexpr qint64 KYTZoppRadioEventAntFs = 64;

// Status codes of a hub firmware update's progress handler.
constexpr qint64 KYTFirmwareUpdateStarting = 0;
constexpr qint64 KYTFirmwareUpdateFinishing = 1;
constexpr qint64 KYTFirmwareUpdateDownloading = 2;
constexpr qint64 KYTFirmwareUpdateProgress = 3;
constexpr qint64 KYTFirmwareUpdateFailed = 4;
constexpr qint64 KYTFirmwareUpdateStopped = 5;

// ANT-FS states and responses of an over-the-air pedometer update.
constexpr qint64 KYTAntFsStateLinking = 2;
constexpr qint64 KYTAntFsStateAuthenticating = 5;
constexpr qint64 KYTAntFsStateTransport = 6;
constexpr qint64 KYTAntFsStateUploading = 8;
constexpr qint64 KYTAntFsResponseLinkFailed = 4;
constexpr qint64 KYTAntFsResponseAuthenticationFailed = 13;
constexpr qint64 KYTAntFsResponseUploadSucceeded = 25;
constexpr qint64 KYTAntFsResponseUploadFailed = 30;

// Command keys of sendCommand.
inline const QString KYTSensorCmdKeyReReadPedometerData = QStringLiteral("ReReadPedometerData");
inline const QString KYTSensorCmdKeyStopBeaconing = QStringLiteral("StopBeaconing");
inline const QString KYTSensorCmdKeyRequestTime = QStringLiteral("RequestTime");
inline const QString KYTSensorCmdKeySetUIDTagSPM = QStringLiteral("SetUIDTagSPM");
inline const QString KYTSensorCmdKeyRequestPedometerDFU = QStringLiteral("RequestPedometerDFU");

// Value keys of a command's values (entries {"kSetting": number}).
inline const QString KYTSensorCmdValueKeySetting = QStringLiteral("kSetting");

// Parameter keys of a pedometer's data.
inline const QString KYTSensorDataParameterKeyRSSI = QStringLiteral("RSSI");
inline const QString KYTSensorDataParameterKeyUserId = QStringLiteral("UserId");
inline const QString KYTSensorDataParameterKeyDataAvailable = QStringLiteral("DataAvailable");
inline const QString KYTSensorDataParameterKeyHardwareError = QStringLiteral("HardwareError");
inline const QString KYTSensorDataParameterKeyGetFailure = QStringLiteral("GetFailure");
inline const QString KYTSensorDataParameterKeyNoStepsRecorded = QStringLiteral("NoStepsRecorded");
inline const QString KYTSensorDataParameterKeyPedometerReceivedData =
    QStringLiteral("PedometerReceivedData");
inline const QString KYTSensorDataParameterKeyPedometerBusy = QStringLiteral("PedometerBusy");

// The broadcast a pedometer in trouble sends, and the key of its connection.
inline const QString ANTFSDistressPedometerNotification = QStringLiteral("ANTFS_Distress_Pedometer");
inline const QString ANTFSDistressPedometerConnectionKey = QStringLiteral("connection");

// Time-out of a command when the caller gives none, in seconds.
constexpr double KYTSensorCommandSettingsDefaultTimeout = 3.0;
