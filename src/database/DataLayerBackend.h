#pragma once

#include "DatabaseBackend.h"

#include <memory>

class DataModel;

// The program's database backend: the data-model facade for opening and closing, the creator
// for new files, and the conversion chain for older ones.
class DataLayerBackend final : public DatabaseBackend {
public:
    DataLayerBackend();
    ~DataLayerBackend() override;

    // A fresh facade opens the file and replaces the one in use only when the file opened at
    // the current version, so a refused file leaves the open one as it was.
    int openModelDatabaseFile(const QString& path) override;
    QString lastOpenFailureReason() const override;
    void closeDatabase() override;
    QString databasePath() const override;
    bool createEmptyDatabaseWithFile(const QString& path) override;
    bool recreateTablesInFile(const QString& path) override;
    int convertDb(const QString& path) override;
    QString lastConversionFailureReason() const override { return m_conversionFailureReason; }
    QString lastConversionNotice() const override { return m_conversionNotice; }
    DataModel* dataModel() override { return m_dataModel.get(); }

private:
    std::unique_ptr<DataModel> m_dataModel;
    QString m_conversionFailureReason;
    QString m_conversionNotice;
};
