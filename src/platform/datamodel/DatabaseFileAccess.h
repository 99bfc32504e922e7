#pragma once

#include <QString>

// What can be learnt about a database file before SQLite is let near it, and the means to look
// inside a file without changing it. SQLite rolls a hot journal back, or checkpoints a
// write-ahead log, as soon as a connection that may write reads the file; a file the program
// refuses or is about to convert must stay exactly as it lies, companions included, so such a
// file is only ever read through a recovered private copy.
//
// None of these may be used on a file that a connection of this process holds open: closing any
// descriptor of a file drops every POSIX lock the process has on it, SQLite's included.
class DatabaseFileAccess {
public:
    DatabaseFileAccess() = delete;

    // The longest path SQLite can carry together with its "-journal" name.
    static constexpr int maximumPathBytes = 504;
    // The longest file name whose "-journal" companion still fits the file system's 255 bytes.
    static constexpr int maximumNameBytes = 247;

    // Why a file at the path cannot be taken at all, or empty when nothing speaks against it:
    // a name that is not text, a path or name too long, a missing file, one that is not a
    // regular file or cannot be read, a companion that is not a regular file.
    static QString refusalReason(const QString& path);
    // The same name checks for a file about to be made or written.
    static QString nameRefusalReason(const QString& path);

    // True when reading the file would make SQLite write to it or beside it: a non-empty
    // "-journal", a "-wal", or a header in write-ahead-log mode.
    static bool needsRecovery(const QString& path);

    // True when another program holds a lock that stops readers (it is writing the file now).
    static bool lockedByAnotherProgram(const QString& path);

    // Copies the file byte for byte with its "-journal" and "-wal" (never "-shm") into the
    // folder as "<folder>/source.db", and lets SQLite recover the copy there. `sourceDescriptor`,
    // when not -1, is an open descriptor of the file to read from (one that holds a lock that
    // must not be dropped). The copy's path, or empty with the reason in `error`.
    static QString recoveredCopy(const QString& path, const QString& folder, int sourceDescriptor, QString* error);

    // A new folder that only the user can enter (mode 0700) in the temporary folder, falling
    // back to the system's own when that cannot be used; empty (with the reason) when none can
    // be made.
    static QString makePrivateFolder(QString* error);
    static bool removeFolder(const QString& path);

    // The file names a database brings with it.
    static QStringList companionSuffixes();

    // Whether two paths name one file, links resolved; an empty path names none.
    static bool sameFile(const QString& a, const QString& b);
};
