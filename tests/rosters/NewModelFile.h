#pragma once

#include "DataModel.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "ResultSet.h"

#include <QString>
#include <QVariantList>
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

// The first column of the first row `sql` gives on `queue`; -1 when there is none.
inline qint64 scalarOf(const DatabaseQueuePtr& queue, const QString& sql, const QVariantList& arguments = {})
{
    qint64 value = -1;
    queue->inDatabase([&](DatabaseConnection& db) {
        ResultSetPtr rs = db.executeQuery(sql, arguments);
        if (rs && rs->next())
            value = rs->longForColumnIndex(0);
    });
    return value;
}
