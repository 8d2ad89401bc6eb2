#include "PlatformFiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t OwnFileMode = 0600;
constexpr mode_t OwnFolderMode = 0700;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The path in the file system's encoding, for the last path asked (per thread): the settings file's
// stamp is asked for at every database call, and encoding its name would cost more than the stat.
const QByteArray &nativePath(const QString &path)
{
    thread_local QString asked;
    thread_local QByteArray native;
    if (asked != path) {
        native = QFile::encodeName(path);
        asked = path;
    }
    return native;
}

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat &st)
{
    return FileStamp{quint64(st.st_dev),       quint64(st.st_ino),      qint64(st.st_size),
                     nanoseconds(st.st_mtim), nanoseconds(st.st_ctim), S_ISREG(st.st_mode)};
}

// The rename is made durable too; when only that fails the file is complete and in its place, so it
// is not reported.
void syncFolderOf(const QString &file)
{
    const int descriptor =
        ::open(QFile::encodeName(QFileInfo(file).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Puts `from` in its place, failing when a file is there already unless `replace`.
int renameInto(const QByteArray &from, const QByteArray &place, bool replace)
{
    if (replace)
        return ::rename(from.constData(), place.constData());
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, place.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a new link fails just as well when the name is taken.
    if (::link(from.constData(), place.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

} // namespace

std::optional<FileStamp> StampOf(const QString &path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

HeldFile::~HeldFile()
{
    discard();
}

bool HeldFile::create(const QString &folder, const QString &prefix, const QString &suffix, QString &error)
{
    discard();
    QByteArray name = QFile::encodeName(folder + u'/' + prefix + u"XXXXXX"_qs + suffix);
    const int descriptor = ::mkostemps(name.data(), int(QFile::encodeName(suffix).size()), O_CLOEXEC);
    if (descriptor < 0) {
        error = systemError(errno);
        return false;
    }
    m_handle = descriptor;
    m_path = QFile::decodeName(name);
    // The lock tells a living writer's file from a killed one's.
    if (::fchmod(descriptor, OwnFileMode) != 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 ||
        !m_device.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        error = systemError(errno);
        discard();
        return false;
    }
    return true;
}

bool HeldFile::sync(QString &error)
{
    if (m_device.error() != QFileDevice::NoError) {
        error = m_device.errorString();
        return false;
    }
    // What the device was given must all be in the file: a write the writer did not check may have
    // been cut short.
    struct stat written = {};
    if (::fstat(int(m_handle), &written) != 0) {
        error = systemError(errno);
        return false;
    }
    if (m_device.pos() > 0 && written.st_size != m_device.pos()) {
        error = DiskFullText();
        return false;
    }
    if (::fsync(int(m_handle)) != 0) {
        error = systemError(errno);
        return false;
    }
    return true;
}

bool HeldFile::putInPlace(const QString &place, bool replace, bool &taken, QString &error)
{
    taken = false;
    if (renameInto(QFile::encodeName(m_path), QFile::encodeName(place), replace) != 0) {
        taken = errno == EEXIST;
        error = systemError(errno);
        return false;
    }
    m_path.clear();
    close();
    syncFolderOf(place);
    return true;
}

void HeldFile::discard()
{
    m_device.close();
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
    close();
}

void HeldFile::close()
{
    m_device.close();
    if (m_handle >= 0)
        ::close(int(m_handle));
    m_handle = -1;
}

void RemoveIfAbandoned(const QString &path, qint64 minimumAge)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat file = {};
    if (::lstat(name.constData(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid() ||
        QDateTime::currentSecsSinceEpoch() - file.st_mtime < minimumAge)
        return;
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened = {};
    if (::fstat(descriptor, &opened) == 0 && stampOf(opened).sameFileAs(stampOf(file)) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    ::close(descriptor);
}

bool MakeOwnFolder(const QString &folder, QString &error)
{
    const QByteArray path = QFile::encodeName(folder);
    // mkdir's mode passes through the umask, which could take the owner's own rights away too.
    if (::mkdir(path.constData(), OwnFolderMode) == 0)
        ::chmod(path.constData(), OwnFolderMode);
    else if (errno != EEXIST) { // one made meanwhile by another copy is left as it is
        error = systemError(errno);
        return false;
    }
    return true;
}

bool CreateOwnFile(const QString &file, QString &error)
{
    const QByteArray path = QFile::encodeName(file);
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, OwnFileMode);
    if (descriptor < 0) {
        error = systemError(errno);
        return false;
    }
    const bool made = ::fchmod(descriptor, OwnFileMode) == 0;
    if (!made)
        error = systemError(errno);
    ::close(descriptor);
    if (!made)
        ::unlink(path.constData());
    return made;
}

QString UserKarvelinFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + u"/Karvelin"_qs;
}

bool IsSystemProgramFolder(const QString &canonicalFolder)
{
    // The package's /usr/bin above all.
    static const QStringList system = {u"/usr/bin"_qs,  u"/usr/local/bin"_qs,  u"/bin"_qs,
                                       u"/usr/sbin"_qs, u"/usr/local/sbin"_qs, u"/sbin"_qs};
    return std::any_of(system.cbegin(), system.cend(), [&canonicalFolder](const QString &one) {
        return QFileInfo(one).canonicalFilePath() == canonicalFolder;
    });
}

QString NoSuchFileText()
{
    return systemError(ENOENT);
}

QString NotAFolderText()
{
    return systemError(ENOTDIR);
}

QString DiskFullText()
{
    return systemError(ENOSPC);
}
