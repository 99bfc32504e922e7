#pragma once

#include <QString>

class DataModel;

// What the application shell and the database file dialogs need of the data layer: opening and
// closing the one database, making empty files and converting old ones. The program's own
// implementation works on the real files; tests install one that answers as they script.
class DatabaseBackend {
public:
    virtual ~DatabaseBackend() = default;

    // The open result of a fresh data model for the file: -1 not a database, 1 opened at the
    // current version, 2 older, 3 newer. Only on 1 does the fresh model replace the open one.
    virtual int openModelDatabaseFile(const QString& path) = 0;
    // Why the last open gave -1, in words for the user; empty when it is not known.
    virtual QString lastOpenFailureReason() const { return {}; }
    virtual void closeDatabase() = 0;
    // The file opened last with result 1 and not closed since; empty when none is open.
    virtual QString databasePath() const = 0;

    // An empty current-format database at the path (the file is created when absent).
    virtual bool createEmptyDatabaseWithFile(const QString& path) = 0;
    // Drops the program's tables of the file and makes them anew, through a connection of its
    // own; false when the file cannot be opened or a table cannot be made.
    virtual bool recreateTablesInFile(const QString& path) = 0;
    // Converts an older file in place: 0 converted, 1 not openable, 2 missing, 3 failed.
    virtual int convertDb(const QString& path) = 0;
    // Why the last conversion did not succeed, in words for the user; empty when not known.
    virtual QString lastConversionFailureReason() const { return {}; }
    // After a successful conversion that left rows out: what and how many, and that the backup
    // keeps them; empty when everything came across.
    virtual QString lastConversionNotice() const { return {}; }

    // The facade of the open database, for the parts that read and write it; nothing when the
    // backend has none.
    virtual DataModel* dataModel() { return nullptr; }

    static DatabaseBackend& shared();
    // Tests install their own; nullptr returns to the program's.
    static void setShared(DatabaseBackend* backend);
};
