#pragma once

#include "DatabaseQueue.h"

#include <QString>

// What opening a file found (the values are fixed: callers compare numbers).
enum DatabaseOpenResult : int {
    DatabaseOpenNotADatabase = -1,
    DatabaseOpenCurrentVersion = 1,
    DatabaseOpenOlderVersion = 2,
    DatabaseOpenNewerVersion = 3,
};

// The one open database of the program. A file becomes the open database only when it is at the
// expected version; any other file is looked at on a connection of its own and left alone, so the
// file shown and the file written are always the same.
class DBContext {
public:
    static constexpr int currentVersion = 31;

    static DBContext& shared();

    // -1 for a missing path, an unreadable file, a file that is not SQLite or holds none of this
    // program's tables (no file is ever created); else 1, 2 or 3 by the stored version. Only on 1
    // does the file replace the open database.
    int openDatabaseWithFilename(const QString& path);
    void closeDatabase();

    // Nothing while no file is open.
    DatabaseQueuePtr dbQueue() const { return m_queue; }
    QString databasePath() const;

    int expectedVersion() const { return m_expectedVersion; }
    // For tests and for building files of an older format; 0 or less returns to the current version.
    void setExpectedVersion(int version) { m_expectedVersion = version > 0 ? version : currentVersion; }

    // The stored version, as opening and the conversion chain both read it: -1 when it cannot be
    // read, 10 when there is no Parameters table, else the Version row's leading number.
    static int readVersion(DatabaseConnection& db);
    // True when the file holds any table of the first (version 10) format.
    static bool hasVersion10Tables(DatabaseConnection& db);

private:
    DBContext() = default;

    DatabaseQueuePtr m_queue;
    int m_expectedVersion = currentVersion;
};
