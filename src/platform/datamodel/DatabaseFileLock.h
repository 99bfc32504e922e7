#pragma once

#include <QString>

// Holds SQLite's exclusive lock on a database file through a plain descriptor, so that no other
// program can read or write it while the file is copied and renamed away. Only for a file that
// no connection of this process has open: the lock ends when this object does.
class DatabaseFileLock {
public:
    explicit DatabaseFileLock(const QString& path);
    ~DatabaseFileLock();
    DatabaseFileLock(const DatabaseFileLock&) = delete;
    DatabaseFileLock& operator=(const DatabaseFileLock&) = delete;

    bool isLocked() const { return m_locked; }
    // Why the lock could not be taken (in use by another program, write-protected, unreadable).
    QString reason() const { return m_reason; }
    // The descriptor to read the locked file through; closing another one would drop the lock.
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_locked = false;
    QString m_reason;
};
