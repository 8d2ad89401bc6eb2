/*
 * Does the tests' file work on Linux by system calls on the encoded path; a refused call comes
 * back as a return value, not an exception.
 */
#include "TestFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

const QString SystemDevice = QStringLiteral("/dev/full");
const QString DeviceName = QStringLiteral("full");

int FileMode(const QString &path)
{
    // stat() follows links, so a link gives its target's mode; the mask 07777 drops the file type.
    struct stat file = {};
    return ::stat(QFile::encodeName(path).constData(), &file) == 0 ? int(file.st_mode & 07777) : -1;
}

bool SetFileMode(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

int SetUmask(int mask)
{
    return int(::umask(mode_t(mask)));
}

bool MakeDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

bool MakeSymbolicLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}

bool MakeHardLink(const QString &target, const QString &link)
{
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

HeldAsWriter::HeldAsWriter(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    // A read-only descriptor is enough for flock(), which waits while another holder has the lock.
    // After a failure m_handle stays -1.
    if (descriptor >= 0 && ::flock(descriptor, LOCK_EX) != 0) {
        ::close(descriptor);
        return;
    }
    m_handle = descriptor;
}

HeldAsWriter::~HeldAsWriter()
{
    if (held())
        ::close(int(m_handle));
}
