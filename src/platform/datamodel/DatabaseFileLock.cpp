#include "DatabaseFileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// SQLite's lock bytes in the unix VFS: pending, reserved, then the shared range; an exclusive
// lock is a write lock over all of them.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kLockBytes = 2 + 510;
} // namespace

DatabaseFileLock::DatabaseFileLock(const QString& path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        m_reason = (errno == EACCES || errno == EROFS)
                       ? QStringLiteral("the file is write-protected")
                       : QStringLiteral("the file cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = kLockBytes;
    if (::fcntl(m_fd, F_SETLK, &lock) != 0) {
        m_reason = QStringLiteral("it is in use by another program");
        return;
    }
    m_locked = true;
}

DatabaseFileLock::~DatabaseFileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
