#include "DataLayerBackend.h"

#include "ConvertDatabase.h"
#include "DBContext.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"

int DataLayerBackend::openModelDatabaseFile(const QString& path)
{
    return DBContext::shared().openDatabaseWithFilename(path);
}

void DataLayerBackend::closeDatabase()
{
    DBContext::shared().closeDatabase();
}

QString DataLayerBackend::databasePath() const
{
    return DBContext::shared().dbQueue() ? DBContext::shared().databasePath() : QString();
}

bool DataLayerBackend::createEmptyDatabaseWithFile(const QString& path)
{
    return DatabaseCreator::createEmptyDatabaseWithFile(path);
}

bool DataLayerBackend::recreateTablesInFile(const QString& path)
{
    DatabaseConnection db(path);
    if (!db.open())
        return false;
    DatabaseCreator::dropAllTables(db);
    const bool created = DatabaseCreator::createTables(db);
    db.close();
    return created;
}

int DataLayerBackend::convertDb(const QString& path)
{
    ConvertDatabase converter;
    return int(converter.convertDb(path));
}
