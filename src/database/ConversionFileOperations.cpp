/*
 * Carries out the file steps of a conversion with POSIX calls, so that data reaches the disk
 * before success is reported. Failures come back as false, or through the error text, which
 * callers may leave null. Callers reach the operations through shared(), where setShared can put a
 * substitute; the methods that create or move a file refuse a target name that is already taken.
 */
#include "ConversionFileOperations.h"

#include "DatabaseFileAccess.h"
#include "FileDescriptor.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ConversionFileOperations* installed = nullptr;

QString lastSystemError()
{
    // errno holds only the latest failure, so this must be called before another system call can
    // overwrite it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool copyContents(const QByteArray& from, const QByteArray& to, QString* error)
{
    FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(QString::fromLocal8Bit(from), lastSystemError()));
        return false;
    }
    // O_EXCL makes the open fail if the name exists, links included, and mode 0600 gives access to
    // the owner alone.
    FileDescriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        setError(error, QStringLiteral("Cannot create %1: %2").arg(QString::fromLocal8Bit(to), lastSystemError()));
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        // Reads up to 65536 bytes at a time: a file of 150000 bytes may arrive as 65536, 65536 and
        // 18928, and then 0 marks the end.
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal interrupted the read before any data came; trying again loses nothing.
            if (errno == EINTR)
                continue;
            setError(error, QStringLiteral("Cannot read %1: %2").arg(QString::fromLocal8Bit(from), lastSystemError()));
            return false;
        }
        ssize_t written = 0;
        // write may take fewer bytes than asked, so the loop continues from the first unwritten
        // byte until the block is done.
        while (written < got) {
            const ssize_t put = ::write(out.get(), buffer + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                setError(error, QStringLiteral("Cannot write %1: %2").arg(QString::fromLocal8Bit(to), lastSystemError()));
                return false;
            }
            written += put;
        }
    }
    // A write error can surface as late as the sync or the close, so both must succeed before the
    // copy counts as done.
    if (::fsync(out.get()) != 0 || !out.close()) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(QString::fromLocal8Bit(to), lastSystemError()));
        return false;
    }
    return true;
}

} // namespace

bool ConversionFileOperations::exists(const QString& path) const
{
    // A dangling link still occupies the name, so it counts as existing.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool ConversionFileOperations::copy(const QString& from, const QString& to, QString* error)
{
    const QByteArray target = QFile::encodeName(to);
    if (copyContents(QFile::encodeName(from), target, error))
        return true;
    if (exists(to))
        ::unlink(target.constData());
    return false;
}

bool ConversionFileOperations::move(const QString& from, const QString& to, QString* error)
{
    // rename would silently replace an existing file, so a taken name is refused first.
    if (exists(to)) {
        setError(error, QStringLiteral("Cannot move %1 to %2: the target exists").arg(from, to));
        return false;
    }
    // rename works only within one file system; across two it fails, and the move reports that
    // instead of copying.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setError(error, QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, lastSystemError()));
        return false;
    }
    // The new name is only safe from a power cut once the folder itself is on the disk.
    FileDescriptor folder(::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename has already happened, so failing to open or sync the folder does not turn the
    // move into a failure.
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return true;
}

bool ConversionFileOperations::remove(const QString& path, QString* error)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("Cannot remove %1: %2").arg(path, lastSystemError()));
        return false;
    }
    return true;
}

QString ConversionFileOperations::makePrivateFolder(QString* error)
{
    return DatabaseFileAccess::makePrivateFolder(error);
}

bool ConversionFileOperations::removeFolder(const QString& path, QString* error)
{
    if (!QDir(path).removeRecursively()) {
        setError(error, QStringLiteral("Cannot remove the folder %1").arg(path));
        return false;
    }
    return true;
}

ConversionFileOperations& ConversionFileOperations::shared()
{
    static ConversionFileOperations real;
    // The choice is made on each call, so setShared takes effect at once, and null brings back the
    // real operations.
    return installed ? *installed : real;
}

void ConversionFileOperations::setShared(ConversionFileOperations* operations)
{
    // Only the pointer is kept; the caller owns the object and must uninstall it before destroying
    // it.
    installed = operations;
}
