#pragma once

#include "DataModel.h"
#include "DatabaseCreator.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// A new current-format file at `path`, opened through the data-model facade as the program
// opens it. A fixture cannot go on without it, so a failure stops the test program.
inline std::unique_ptr<DataModel> openNewModelFile(const QString& path)
{
    if (!DatabaseCreator::createEmptyDatabaseWithFile(path))
        qFatal("the test database could not be made");
    auto dataModel = std::make_unique<DataModel>();
    if (dataModel->openModelDatabaseFile(path) != 1)
        qFatal("the test database could not be opened");
    return dataModel;
}
