#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Another program that holds SQLite's exclusive lock on a file until it is let go.
// Test only: a forked child that does nothing but hold the lock, the way another program
// writing the file would.
class LockingProgram {
public:
    explicit LockingProgram(const QString& path)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        const QByteArray file = QFile::encodeName(path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(m_release[1]);
            const int fd = ::open(file.constData(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0x40000000;
            lock.l_len = 512;
            const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            char byte;
            (void)!::read(m_release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char ok = 0;
        m_locked = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
    }
    ~LockingProgram()
    {
        if (m_child <= 0)
            return;
        ::close(m_release[1]);
        ::waitpid(m_child, nullptr, 0);
    }
    bool locked() const { return m_locked; }

private:
    pid_t m_child = -1;
    int m_release[2] = {-1, -1};
    bool m_locked = false;
};

