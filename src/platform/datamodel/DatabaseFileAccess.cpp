#include "DatabaseFileAccess.h"

#include "DatabaseConnection.h"
#include "FileDescriptor.h"
#include "StandardPlaces.h"
#include "SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace {

// SQLite's lock bytes in the unix VFS: the pending byte, the reserved byte, then the shared range.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool statPath(const QString& path, struct stat* info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

bool lstatPath(const QString& path, struct stat* info)
{
    return ::lstat(QFile::encodeName(path).constData(), info) == 0;
}

// Reads with pread from the start, so a descriptor that is shared keeps its position.
bool copyFrom(int in, const QString& from, const QString& to, QString* error)
{
    FileDescriptor out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        *error = QStringLiteral("cannot create %1: %2").arg(to, systemError());
        return false;
    }
    char buffer[1 << 16];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(in, buffer, sizeof buffer, offset);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *error = QStringLiteral("cannot read %1: %2").arg(from, systemError());
            return false;
        }
        offset += got;
        ssize_t written = 0;
        while (written < got) {
            const ssize_t put = ::write(out.get(), buffer + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                *error = QStringLiteral("cannot write %1: %2").arg(to, systemError());
                return false;
            }
            written += put;
        }
    }
    if (!out.close()) {
        *error = QStringLiteral("cannot write %1: %2").arg(to, systemError());
        return false;
    }
    return true;
}

bool copyPath(const QString& from, const QString& to, QString* error)
{
    FileDescriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) {
        *error = QStringLiteral("cannot read %1: %2").arg(from, systemError());
        return false;
    }
    return copyFrom(in.get(), from, to, error);
}

bool usableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QStringList DatabaseFileAccess::companionSuffixes()
{
    return {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
}

QString DatabaseFileAccess::nameRefusalReason(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file was named");
    const QByteArray encoded = QFile::encodeName(path);
    // Qt turns bytes of a name that are not UTF-8 into replacement characters, so such a path
    // names a file that does not exist; only renaming the file helps.
    struct stat info;
    if (path.contains(QChar(0xFFFD)) && !lstatPath(path, &info))
        return QStringLiteral("the file name is not valid text; rename it");
    if (encoded.size() > maximumPathBytes)
        return QStringLiteral("the path is too long (%1 bytes; at most %2 can be used)").arg(QString::number(encoded.size()), QString::number(maximumPathBytes));
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    if (name.size() > maximumNameBytes)
        return QStringLiteral("the file name is too long (%1 bytes; at most %2 can be used)").arg(QString::number(name.size()), QString::number(maximumNameBytes));
    return {};
}

QString DatabaseFileAccess::refusalReason(const QString& path)
{
    const QString nameReason = nameRefusalReason(path);
    if (!nameReason.isEmpty())
        return nameReason;
    struct stat info;
    if (!statPath(path, &info))
        return errno == ENOENT ? QStringLiteral("the file cannot be found")
                               : QStringLiteral("the file cannot be read (%1)").arg(systemError());
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    // A file without any read permission counts as unreadable even for an administrator.
    if (::access(QFile::encodeName(path).constData(), R_OK) != 0 || (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0)
        return QStringLiteral("the file cannot be read");
    for (const QString& suffix : companionSuffixes()) {
        struct stat companion;
        if (lstatPath(path + suffix, &companion) && !S_ISREG(companion.st_mode))
            return QStringLiteral("%1 beside it is not a regular file").arg(QFileInfo(path + suffix).fileName());
    }
    return {};
}

bool DatabaseFileAccess::needsRecovery(const QString& path)
{
    struct stat info;
    if (statPath(path + QStringLiteral("-journal"), &info) && info.st_size > 0)
        return true;
    if (lstatPath(path + QStringLiteral("-wal"), &info))
        return true;
    FileDescriptor in(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    unsigned char header[20] = {};
    if (::pread(in.get(), header, sizeof header, 0) != ssize_t(sizeof header))
        return false;
    // Bytes 18 and 19 are the read and write format versions; 2 is write-ahead-log mode.
    return header[18] == 2 || header[19] == 2;
}

bool DatabaseFileAccess::lockedByAnotherProgram(const QString& path)
{
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    // A reader's lock conflicts only with a writer's pending or exclusive lock; a reserved lock
    // alone still lets readers in, so that byte is not asked about.
    const auto conflicts = [&](off_t start, off_t length) {
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = start;
        probe.l_len = length;
        return ::fcntl(fd.get(), F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    };
    return conflicts(kPendingByte, 1) || conflicts(kSharedFirst, kSharedSize);
}

QString DatabaseFileAccess::recoveredCopy(const QString& path, const QString& folder, int sourceDescriptor, QString* error)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("source.db"));
    if (sourceDescriptor >= 0) {
        if (!copyFrom(sourceDescriptor, path, copy, error))
            return {};
    } else {
        // A reader's lock over the copy keeps a writer of another program from changing pages
        // half way; the caller makes sure no connection of this process has the file open.
        FileDescriptor in(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (in.get() < 0) {
            *error = QStringLiteral("the file cannot be read (%1)").arg(systemError());
            return {};
        }
        struct flock shared {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        shared.l_start = kSharedFirst;
        shared.l_len = kSharedSize;
        if (::fcntl(in.get(), F_SETLK, &shared) != 0) {
            *error = QStringLiteral("it is in use by another program");
            return {};
        }
        if (!copyFrom(in.get(), path, copy, error))
            return {};
    }
    for (const char* suffix : {"-journal", "-wal"}) {
        const QString companion = path + QLatin1String(suffix);
        struct stat info;
        if (!lstatPath(companion, &info))
            continue;
        if (!copyPath(companion, copy + QLatin1String(suffix), error))
            return {};
    }
    // A connection that may write recovers the copy on its first read; the private folder is
    // where that is allowed to happen.
    DatabaseConnection db(copy);
    if (!db.openWithFlags(SQLITE_OPEN_READWRITE)) {
        *error = QStringLiteral("the file is damaged: %1").arg(db.lastErrorMessage());
        return {};
    }
    ResultSetPtr rs = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    const bool read = rs && rs->next() && !db.hadError();
    rs.reset();
    if (!read) {
        *error = QStringLiteral("the file is damaged: %1").arg(db.lastErrorMessage());
        return {};
    }
    db.close();
    return copy;
}

QString DatabaseFileAccess::makePrivateFolder(QString* error)
{
    QStringList parents{StandardPlaces::temporary()};
    // The system's own temporary folder stands in when the user's cannot be used.
    const QString system = QStringLiteral("/tmp");
    if (!parents.contains(system))
        parents << system;
    QStringList tried;
    for (const QString& parent : parents) {
        QString made;
        if (usableFolder(parent)) {
            QByteArray pattern = QFile::encodeName(QDir(parent).filePath(QStringLiteral("Varnix-XXXXXX")));
            // mkdtemp makes the folder with mode 0700, whatever the umask.
            if (::mkdtemp(pattern.data()))
                made = QFile::decodeName(pattern);
            else
                tried << QStringLiteral("%1 (%2)").arg(parent, systemError());
        } else {
            // Qt gives no temporary folder at all when TMPDIR names one that does not exist.
            tried << (parent.isEmpty() ? QStringLiteral("%1 (TMPDIR, which does not exist)").arg(qEnvironmentVariable("TMPDIR"))
                                       : QStringLiteral("%1 (cannot be written)").arg(parent));
        }
        if (made.isEmpty())
            continue;
        if (!tried.isEmpty())
            SystemLog::write(QStringLiteral("Varnix: the temporary folder %1 cannot be used; %2 is used instead")
                                 .arg(tried.join(QStringLiteral(", ")), parent));
        return made;
    }
    if (error)
        *error = QStringLiteral("Cannot make a private folder in %1").arg(tried.join(QStringLiteral(", ")));
    return {};
}

bool DatabaseFileAccess::removeFolder(const QString& path)
{
    return path.isEmpty() || QDir(path).removeRecursively();
}

bool DatabaseFileAccess::sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.canonicalFilePath().isEmpty() || second.canonicalFilePath().isEmpty())
        return first.absoluteFilePath() == second.absoluteFilePath();
    return first.canonicalFilePath() == second.canonicalFilePath();
}
