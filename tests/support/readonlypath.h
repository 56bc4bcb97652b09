#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

// Makes a file or folder read-only for this process while it lives. Rights alone do not stop
// root, so as root the file system's immutable flag is set as well.
class ReadOnlyPath
{
public:
    ReadOnlyPath(const QString &path, bool folder) : m_path(QFile::encodeName(path)), m_folder(folder)
    {
        ::chmod(m_path.constData(), folder ? 0555 : 0444);
        m_applied = ::geteuid() != 0 || setImmutable(true);
    }
    ~ReadOnlyPath()
    {
        if (::geteuid() == 0)
            setImmutable(false);
        ::chmod(m_path.constData(), m_folder ? 0700 : 0600);
    }
    bool applied() const { return m_applied; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC | (m_folder ? O_DIRECTORY : 0));
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    QByteArray m_path;
    bool m_folder;
    bool m_applied = false;
};
