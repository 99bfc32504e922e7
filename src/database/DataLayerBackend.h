#pragma once

#include "DatabaseBackend.h"

// The program's database backend: the data-model context for opening and closing, the creator
// for new files, and the conversion chain for older ones.
class DataLayerBackend final : public DatabaseBackend {
public:
    int openModelDatabaseFile(const QString& path) override;
    void closeDatabase() override;
    QString databasePath() const override;
    bool createEmptyDatabaseWithFile(const QString& path) override;
    bool recreateTablesInFile(const QString& path) override;
    int convertDb(const QString& path) override;
};
