#include "UploadHost.h"

#include "KYTSensorConnection.h"
#include "SystemLog.h"

void UploadHost::showDistressPedometerWarning(const KYTSensorConnectionPtr& connection)
{
    // Until the set-up screen takes the warning over, the broadcast is at least on record.
    SystemLog::write(QStringLiteral("Varnix: Pedometer in distress: %1")
                         .arg(connection ? connection->deviceIDString() : QStringLiteral("<none>")));
}
