#include "PrivateFolder.h"

#include "FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString refusal(const QString& folder, const QString& what)
{
    return QStringLiteral("The folder %1 %2.").arg(QDir::toNativeSeparators(folder), what);
}

} // namespace

Prepared prepareEntry(const QString& folder, const QString& name)
{
    Prepared prepared;
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    prepared.path = QDir(cleanFolder).filePath(name);
    const QByteArray encodedFolder = QFile::encodeName(cleanFolder);

    // Only the program's own folder is looked at; the folders above it are the user's business.
    QDir().mkpath(QFileInfo(cleanFolder).path());
    if (::mkdir(encodedFolder.constData(), 0700) != 0 && errno != EEXIST) {
        prepared.reason = refusal(cleanFolder, QStringLiteral("cannot be made (%1)").arg(systemError()));
        return prepared;
    }
    // Opened without following a link, and looked at on the descriptor: what is made private and
    // cleared below is the folder that was looked at. Only when it cannot be opened is the name
    // looked at, to say why.
    const FileDescriptor dir(
        ::open(encodedFolder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        const QString openError = systemError();
        struct stat seen;
        if (::lstat(encodedFolder.constData(), &seen) != 0)
            prepared.reason = refusal(cleanFolder, QStringLiteral("cannot be read (%1)").arg(systemError()));
        else if (S_ISLNK(seen.st_mode))
            prepared.reason = refusal(cleanFolder, QStringLiteral("is a link, not a folder"));
        else if (!S_ISDIR(seen.st_mode))
            prepared.reason = refusal(cleanFolder, QStringLiteral("is not a folder"));
        else
            prepared.reason = refusal(cleanFolder, QStringLiteral("cannot be opened (%1)").arg(openError));
        return prepared;
    }
    struct stat opened;
    if (::fstat(dir.get(), &opened) != 0) {
        prepared.reason = refusal(cleanFolder, QStringLiteral("cannot be opened (%1)").arg(systemError()));
        return prepared;
    }
    if (opened.st_uid != ::geteuid()) {
        prepared.reason = refusal(cleanFolder, QStringLiteral("belongs to another user"));
        return prepared;
    }
    if ((opened.st_mode & 07777) != 0700 && ::fchmod(dir.get(), 0700) != 0) {
        prepared.reason =
            refusal(cleanFolder, QStringLiteral("cannot be made private (%1)").arg(systemError()));
        return prepared;
    }

    const QByteArray encodedName = QFile::encodeName(name);
    struct stat entry;
    if (::fstatat(dir.get(), encodedName.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return prepared;   // nothing there yet
    if (S_ISREG(entry.st_mode) || S_ISDIR(entry.st_mode))
        return prepared;
    if (::unlinkat(dir.get(), encodedName.constData(), 0) != 0 && errno != ENOENT)
        prepared.reason = QStringLiteral("%1 is not a file and cannot be removed (%2).")
                              .arg(QDir::toNativeSeparators(prepared.path), systemError());
    return prepared;
}

} // namespace PrivateFolder
