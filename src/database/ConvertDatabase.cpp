#include "ConvertDatabase.h"

#include "DatabaseConversion.h"

// The chain itself follows; until then every conversion reports failure, so nothing is touched.
ConvertDatabase::ConvertDatabase() = default;
ConvertDatabase::~ConvertDatabase() = default;

ConversionResult ConvertDatabase::convertDb(const QString&)
{
    return ConversionResult::Failed;
}

qint32 ConvertDatabase::getVersionNumber(DatabaseQueue&) { return -1; }
qint32 ConvertDatabase::getVersionNumber(DatabaseConnection&) { return -1; }
void ConvertDatabase::updateParametersToNewVersion(qint32, DatabaseQueue&) {}
qint32 ConvertDatabase::getDatabaseVersionNumber(const QString&) { return -1; }
