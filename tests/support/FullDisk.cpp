/*
 * Mounts a 64 KB tmpfs over the temporary folder and fills it with one file, first in blocks, then
 * byte by byte. A failed step leaves its reason in the text that makes the object invalid.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#ifndef Q_OS_WIN
#include <sys/mount.h>
#endif

namespace {

const QString FillerName = QStringLiteral("filler");

} // namespace

FullDisk::FullDisk()
{
#ifdef Q_OS_WIN
    m_why = QStringLiteral("Windows mounts no small file system in a folder to fill");
#else
    const QByteArray path = QFile::encodeName(m_dir.path());
    if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
        m_why = QStringLiteral("cannot mount a small tmpfs: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Set before the filler is opened, so that the destructor unmounts even when that fails.
    m_mounted = true;
    QFile filler(filePath(FillerName));
    // Unbuffered, since a buffer would accept bytes the disk has no room for and the loops below
    // rely on short writes to end.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_why = filler.errorString();
        return;
    }
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    // What a page left: the disk is full only when not one byte more goes in.
    while (filler.write("x", 1) == 1) {
    }
#endif
}

FullDisk::~FullDisk()
{
#ifndef Q_OS_WIN
    // Runs before the temporary folder member removes its directory, which could not go while
    // mounted on.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
}

QString FullDisk::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

QStringList FullDisk::entries() const
{
    QStringList names =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeOne(FillerName);
    return names;
}
