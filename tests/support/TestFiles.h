#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// The permission bits of a file or folder (0600, 0755), -1 when it is not there.
inline int FileMode(const QString &path)
{
    struct stat file = {};
    return ::stat(QFile::encodeName(path).constData(), &file) == 0 ? int(file.st_mode & 07777) : -1;
}

// A device node of the test's own at `path`, the same device as /dev/full: a test that writes to
// it by mistake, as root, replaces only this one and not the system's. Needs root; false otherwise.
inline bool MakeFullDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}
