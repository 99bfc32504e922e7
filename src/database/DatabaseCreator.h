#pragma once

#include <QString>

class DatabaseConnection;

// Makes a database file of the current format. The statements never stop at a failure: every
// step runs and the result tells whether all succeeded, so the caller decides what to do with a
// file that is only partly built. Nothing is logged or shown here.
class DatabaseCreator {
public:
    DatabaseCreator() = delete;

    // Opens (creating when missing) the file, empties it and builds the tables.
    static bool createEmptyDatabaseWithFile(const QString& path);
    // Drops the eight core tables; tables of other names (the locale tables too) stay.
    static void dropAllTables(DatabaseConnection& db);
    static bool createTables(DatabaseConnection& db);
    // Drops and rebuilds the locale tables with their default rows when the expected version is
    // 31 or more; otherwise does nothing and succeeds. Runs inside a caller's transaction as well.
    static bool createLocaleTables(DatabaseConnection& db);
    // Whether the table has a column of exactly that name (case included).
    static bool columnExists(DatabaseConnection& db, const QString& columnName, const QString& tableName);
};
