/*
 * Creates an empty database, opens it as the shared one for the life of the fixture and offers
 * helpers that read or change the same file. Those helpers use short-lived connections of their
 * own, while reopen closes and opens the shared one again. A failed set-up ends the program
 * through qFatal, since a constructor cannot end the test that uses it.
 */
#pragma once

#include "DBContext.h"
#include "DatabaseConnection.h"
#include "DatabaseCreator.h"
#include "TestEnvironment.h"

#include <QtTest>

// A new current-format file in the test's Documents folder, opened as the program's database.
struct DataModelFixture {
    // Must stay above path, whose initialiser asks it for the Documents folder.
    TestEnvironment env;
    QString path;

    DataModelFixture()
        : path(env.documents() + QStringLiteral("/Varnix.db"))
    {
        if (!DatabaseCreator::createEmptyDatabaseWithFile(path))
            qFatal("the test database could not be created");
        if (DBContext::shared().openDatabaseWithFilename(path) != DatabaseOpenCurrentVersion)
            qFatal("the test database could not be opened");
    }

    ~DataModelFixture() { DBContext::shared().closeDatabase(); }

    DatabaseQueuePtr queue() const { return DBContext::shared().dbQueue(); }

    // Reads one number with its own connection, so the check does not trust the layer under test.
    qint64 scalar(const QString& sql, const QVariantList& arguments = {}) const
    {
        DatabaseConnection db(path);
        if (!db.open())
            return -1;
        // A failed query and a query without rows both give -1, so a stored -1 looks the same as a
        // failure.
        ResultSetPtr rs = db.executeQuery(sql, arguments);
        return rs && rs->next() ? rs->longForColumnIndex(0) : -1;
    }

    QString text(const QString& sql, const QVariantList& arguments = {}) const
    {
        DatabaseConnection db(path);
        if (!db.open())
            return QString();
        ResultSetPtr rs = db.executeQuery(sql, arguments);
        return rs && rs->next() ? rs->stringForColumnIndex(0) : QString();
    }

    bool run(const QString& sql) const
    {
        DatabaseConnection db(path);
        return db.open() && db.executeStatements(sql);
    }

    void reopen()
    {
        DBContext::shared().closeDatabase();
        if (DBContext::shared().openDatabaseWithFilename(path) != DatabaseOpenCurrentVersion)
            qFatal("the test database could not be reopened");
    }
};
