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

    // -1 for a missing path, an unreadable file, a file that is not SQLite, holds none of this
    // program's tables or, at the current version, lacks tables or columns the program reads (no
    // file is ever created); else 1, 2 or 3 by the stored version. Only on 1 does the file
    // replace the open database. A file that is not opened is left exactly as it lies, with its
    // journal or write-ahead log: such a file is read through a recovered private copy.
    int openDatabaseWithFilename(const QString& path);
    // Why the last open gave -1, for the user; empty after any other result.
    QString lastOpenFailureReason() const { return m_lastFailureReason; }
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

    // True when every table the program reads is a table (not a view) with every column the
    // program reads; extra tables and columns are welcome. Otherwise false with the first thing
    // missing in `reason`.
    static bool hasProgramStructure(DatabaseConnection& db, QString* reason = nullptr);

private:
    DBContext() = default;

    int refuse(const QString& path, const QString& reason);
    // The open result the file's contents give, read on a connection to the file or its copy.
    int inspect(DatabaseConnection& db, QString* reason) const;

    DatabaseQueuePtr m_queue;
    int m_expectedVersion = currentVersion;
    QString m_lastFailureReason;
};
