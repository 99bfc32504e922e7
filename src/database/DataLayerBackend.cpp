/*
 * Serves requests about database files by passing them to the data model, the creator or the
 * converter, and hands the outcome back as plain numbers, flags and texts. The open file is
 * reached through one long-lived DataModel, while rebuilding tables and converting use objects
 * that last for a single call. The texts about a conversion stay until the next one replaces them.
 */
#include "DataLayerBackend.h"

#include "ConvertDatabase.h"
#include "DBContext.h"
#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "DatabaseFileAccess.h"
#include "SystemLog.h"

DataLayerBackend::DataLayerBackend() : m_dataModel(std::make_unique<DataModel>()) {}

DataLayerBackend::~DataLayerBackend() = default;

int DataLayerBackend::openModelDatabaseFile(const QString& path)
{
    auto fresh = std::make_unique<DataModel>();
    const int result = int(fresh->openModelDatabaseFile(path));
    // The move destroys the former DataModel, so a pointer taken from dataModel() before a
    // successful open must not be used after it.
    if (result == DatabaseOpenCurrentVersion)
        m_dataModel = std::move(fresh);
    return result;
}

QString DataLayerBackend::lastOpenFailureReason() const
{
    return DBContext::shared().lastOpenFailureReason();
}

void DataLayerBackend::closeDatabase()
{
    m_dataModel->closeDatabase();
}

QString DataLayerBackend::databasePath() const
{
    // The data model keeps its path after closing, so the queue is what tells whether a file is
    // open.
    return DataModel::currentDBQueue() ? m_dataModel->databasePath() : QString();
}

bool DataLayerBackend::createEmptyDatabaseWithFile(const QString& path)
{
    return DatabaseCreator::createEmptyDatabaseWithFile(path);
}

bool DataLayerBackend::recreateTablesInFile(const QString& path)
{
    // The same names as a new file: one whose journal could not be written is not made.
    const QString refusal = DatabaseFileAccess::nameRefusalReason(path);
    if (!refusal.isEmpty()) {
        SystemLog::write(QStringLiteral("Varnix: No database is made at %1: %2").arg(path, refusal));
        return false;
    }
    DatabaseConnection db(path);
    if (!db.open())
        return false;
    DatabaseCreator::dropAllTables(db);
    const bool created = DatabaseCreator::createTables(db);
    // Closed before the result is returned, since the caller may delete the file when creation
    // failed.
    db.close();
    return created;
}

int DataLayerBackend::convertDb(const QString& path)
{
    ConvertDatabase converter;
    const ConversionResult result = converter.convertDb(path);
    m_conversionFailureReason = result == ConversionResult::Converted ? QString() : converter.lastFailureReason();
    m_conversionNotice.clear();
    if (result == ConversionResult::Converted && !converter.notCarriedOver().isEmpty()) {
        m_conversionNotice = QStringLiteral("Some rows of the old database were not carried over into the converted "
                                            "one: %1.\n\nThe backup %2 keeps them as they were.")
                                 .arg(converter.notCarriedOver().join(QStringLiteral("; ")), converter.backupPath());
    }
    return int(result);
}
