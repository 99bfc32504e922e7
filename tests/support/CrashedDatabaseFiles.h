#pragma once

#include "DatabaseConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

// Database files as a crash or another program leaves them: a hot rollback journal beside the
// file, or a write-ahead log that holds committed changes. Built by running the change on a
// scratch file and copying the file with its companion while the change is still in flight.
// Header only: for tests that link the data layer.
namespace CrashedDatabaseFiles {

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder with a hash of its bytes, to show that nothing changed or appeared.
inline QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        state.insert(entry.fileName(), QCryptographicHash::hash(contents(entry.filePath()), QCryptographicHash::Sha256));
    return state;
}

inline bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// `target` holds the file built by `schema` in the middle of the uncommitted `change`, and
// `target`-journal the journal that undoes it. The cache is kept to one page so the change
// reaches the file itself before it would commit.
inline bool leaveHotJournal(const QString& target, const QString& schema, const QString& change)
{
    const QString scratch = target + QStringLiteral(".scratch");
    {
        DatabaseConnection db(scratch);
        if (!db.open() || !db.executeStatements(QStringLiteral("PRAGMA journal_mode=DELETE;") + schema))
            return false;
    }
    const QByteArray before = contents(scratch);
    DatabaseConnection db(scratch);
    if (!db.open() || !db.executeStatements(QStringLiteral("PRAGMA cache_size=1; BEGIN;") + change))
        return false;
    // Only a change that already reached the file shows that the journal is played back.
    const bool left = QFileInfo(scratch + QStringLiteral("-journal")).size() > 0 && contents(scratch) != before
        && copyFile(scratch, target) && copyFile(scratch + QStringLiteral("-journal"), target + QStringLiteral("-journal"));
    db.executeStatements(QStringLiteral("ROLLBACK"));
    db.close();
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    return left;
}

// `target` in write-ahead-log mode as built by `schema`, with the committed `change` only in
// `target`-wal (never checkpointed) and no -shm.
inline bool leaveWriteAheadLog(const QString& target, const QString& schema, const QString& change)
{
    const QString scratch = target + QStringLiteral(".scratch");
    {
        DatabaseConnection db(scratch);
        if (!db.open() || !db.executeStatements(schema))
            return false;
    }
    DatabaseConnection db(scratch);
    if (!db.open() || !db.executeStatements(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;") + change))
        return false;
    const bool left = QFileInfo(scratch + QStringLiteral("-wal")).size() > 0 && copyFile(scratch, target)
        && copyFile(scratch + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    db.close();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(scratch + QLatin1String(suffix));
    return left;
}

} // namespace CrashedDatabaseFiles
