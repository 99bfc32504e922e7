/*
 * Opens files by path and judges them on the descriptor, for callers that want a QFile or the
 * whole content. Both openFile() and read() go through open(), so the same checks and the same
 * wording of failures apply to them. Failures come back as values, with a reason worded to follow
 * the name of the file.
 */
#include "RegularFile.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {
// Must be called straight after the failing call, before anything else can change errno.
QString systemReason()
{
    return QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
}
}

Opened open(const QString& path)
{
    Opened opened;
    if (path.isEmpty()) {
        opened.fault = Fault::CannotOpen;
        opened.reason = QStringLiteral("it cannot be read (no file was named)");
        return opened;
    }
    // O_NONBLOCK lets the open of a pipe without a writer return at once, O_NOCTTY keeps a
    // terminal from becoming the program's controlling one, and O_CLOEXEC keeps the descriptor out
    // of programs started later.
    opened.fd = FileDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.fd.get() < 0) {
        opened.fault = Fault::CannotOpen;
        opened.reason = systemReason();
        return opened;
    }
    struct stat info;
    if (::fstat(opened.fd.get(), &info) != 0) {
        opened.fault = Fault::CannotOpen;
        opened.reason = systemReason();
        return opened;
    }
    // The open has followed symbolic links, so a link is judged by its target.
    if (!S_ISREG(info.st_mode)) {
        opened.fault = Fault::NotRegular;
        opened.reason = QStringLiteral("it is not a regular file");
        return opened;
    }
    // Reads of a regular file never wait anyway; clearing the flag keeps QFile's view plain.
    const int flags = ::fcntl(opened.fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(opened.fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    opened.size = qint64(info.st_size);
    return opened;
}

QString openFile(const QString& path, Opened& opened, QFile& file)
{
    opened = open(path);
    if (!opened.ok())
        return opened.reason;
    if (!file.open(opened.fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return file.errorString();
    return QString();
}

QString tooLargeReason(qint64 maxBytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    // Only whole megabytes are given in MB: 1.5 MB reads as "1,572,864 bytes".
    if (maxBytes >= kMegabyte && maxBytes % kMegabyte == 0)
        return QStringLiteral("it is larger than %1 MB").arg(maxBytes / kMegabyte);
    return QStringLiteral("it is larger than %1 bytes").arg(QLocale(QLocale::English).toString(maxBytes));
}

Read read(const QString& path, qint64 maxBytes)
{
    Read result;
    Opened opened = open(path);
    if (!opened.ok()) {
        result.fault = opened.fault;
        result.reason = opened.reason;
        return result;
    }
    // Spares reading a file whose size is already over the limit; one that grows afterwards is
    // caught by the loop below.
    if (opened.size > maxBytes) {
        result.fault = Fault::TooLarge;
        result.reason = tooLargeReason(maxBytes);
        return result;
    }
    QByteArray content;
    // A file of 100 bytes gets a buffer of 4197, so its end is normally seen without growing, and
    // a size reported as 0 still leaves room for content. With a limit of 1000 the buffer is at
    // most 1001 bytes, and filling it proves the file too large.
    content.resize(qsizetype(std::min(maxBytes, opened.size + 4096)) + 1);
    qint64 got = 0;
    for (;;) {
        if (got == content.size()) {
            if (got > maxBytes)
                break;
            // Here got is at most maxBytes, so the new size is always larger than the old one and
            // the next read has room.
            content.resize(qsizetype(std::min(maxBytes + 1, got * 2)));
        }
        const ssize_t n = ::read(opened.fd.get(), content.data() + got, size_t(content.size() - got));
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the call before anything was read, so it is simply repeated.
            if (errno == EINTR)
                continue;
            result.fault = Fault::ReadFailed;
            result.reason = systemReason();
            return result;
        }
        got += n;
    }
    if (got > maxBytes) {
        result.fault = Fault::TooLarge;
        result.reason = tooLargeReason(maxBytes);
        return result;
    }
    content.truncate(qsizetype(got));
    result.content = std::move(content);
    return result;
}

} // namespace RegularFile
