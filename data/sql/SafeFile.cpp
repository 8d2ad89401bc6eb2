#include "SafeFile.h"

#include "Database.h"
#include "SecretProtection.h"
#include "Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString TemporaryPrefix = QStringLiteral(".karvelin-");
const QString TemporarySuffix = QStringLiteral(".part");
// A writer keeps its temporary file locked while it lives; the age only guards the moment between
// making the file and locking it.
constexpr qint64 StaleSeconds = 10 * 60;
constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t PrivateFolderMode = 0700;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The place a name stands for, so that two spellings of one place compare equal: the file a link
// leads to, or the name in its folder with the folder's links resolved. Empty when the folder is
// not there or the name is a link that leads nowhere.
QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    if (info.isSymLink())
        return {};
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : folder + u'/' + info.fileName();
}

struct Guarded {
    QString path;
    QString refusal;
};

// What the program runs on, which no output may replace.
QList<Guarded> guardedFiles(const QStringList &catalogs)
{
    QList<Guarded> guarded;
    QStringList all = catalogs;
    if (const QString inUse = EmbeddedCatalogPath(); !inUse.isEmpty())
        all << inUse;
    for (const QString &catalog : all)
        for (const QString &suffix : {u""_qs, u"-wal"_qs, u"-shm"_qs, u"-journal"_qs})
            guarded << Guarded{catalog + suffix, QStringLiteral("不能写入 %1：它是正在使用的数据库文件。")};
    guarded << Guarded{SettingsFilePath(), QStringLiteral("不能写入 %1：它是程序的设置文件。")};
    if (const QString key = SecretKeyPath(); !key.isEmpty())
        guarded << Guarded{key, QStringLiteral("不能写入 %1：它是保护数据库密码的密钥文件。")};
    return guarded;
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Puts the temporary file in its place, failing when a file is there already unless `replace`.
int renameInto(const QByteArray &temporary, const QByteArray &place, bool replace)
{
    if (replace)
        return ::rename(temporary.constData(), place.constData());
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, place.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a new link fails just as well when the name is taken.
    if (::link(temporary.constData(), place.constData()) != 0)
        return -1;
    ::unlink(temporary.constData());
    return 0;
}

// The rename is made durable too; when only that fails the file is complete and in its place, so it
// is not reported.
void syncFolder(const QString &folder)
{
    const int descriptor = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

QString RefusedTarget(const QString &path, ExistingFile existing, const QStringList &catalogs)
{
    const QFileInfo given(path);
    const QString place = placeOf(path);
    if (place.isEmpty())
        return given.isSymLink() ? QStringLiteral("不能写入 %1：它不是普通文件。").arg(shown(path))
                                 : QString();
    struct stat target = {};
    const bool there = ::stat(encoded(place).constData(), &target) == 0;
    for (const Guarded &guarded : guardedFiles(catalogs)) {
        struct stat file = {};
        if (placeOf(guarded.path) == place ||
            (there && ::stat(encoded(guarded.path).constData(), &file) == 0 && sameFile(file, target)))
            return guarded.refusal.arg(shown(path));
    }
    if (there && !S_ISREG(target.st_mode))
        return QStringLiteral("不能写入 %1：它不是普通文件。").arg(shown(path));
    if (there && existing == ExistingFile::Refuse)
        return QStringLiteral("%1 已经存在，没有替换它。").arg(shown(path));
    return {};
}

SafeFile::SafeFile(const QString &path, ExistingFile existing) : m_path(path), m_existing(existing) {}

SafeFile::~SafeFile()
{
    discard();
}

void SafeFile::refuseCatalog(const QString &file)
{
    m_catalogs << file;
}

bool SafeFile::open(QString &error)
{
    discard();
    if (const QString refusal = RefusedTarget(m_path, m_existing, m_catalogs); !refusal.isEmpty())
        return fail(refusal, error);
    const QString folder = QFileInfo(m_path).absolutePath();
    m_place = placeOf(m_path);
    if (m_place.isEmpty())
        return fail(QStringLiteral("无法在 %1 建立文件：%2").arg(shown(folder), systemError(ENOENT)), error);
    RemoveStaleTemporaryFiles(QFileInfo(m_place).path());

    QByteArray name =
        encoded(QFileInfo(m_place).path() + u'/' + TemporaryPrefix + u"XXXXXX"_qs + TemporarySuffix);
    m_descriptor = ::mkostemps(name.data(), int(TemporarySuffix.size()), O_CLOEXEC);
    if (m_descriptor < 0)
        return fail(QStringLiteral("无法在 %1 建立文件：%2").arg(shown(folder), systemError(errno)), error);
    m_temporary = QFile::decodeName(name);
    // The lock tells a live writer's file from a killed one's.
    if (::fchmod(m_descriptor, PrivateFileMode) != 0 || ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0 ||
        !m_device.open(m_descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle))
        return fail(QStringLiteral("无法在 %1 建立文件：%2").arg(shown(folder), systemError(errno)), error);
    return true;
}

bool SafeFile::commit(QString &error)
{
    if (m_descriptor < 0)
        return fail(QStringLiteral("无法保存 %1：文件没有打开。").arg(shown(m_path)), error);
    if (m_device.error() != QFileDevice::NoError)
        return fail(QStringLiteral("无法写入 %1：%2").arg(shown(m_path), m_device.errorString()), error);
    // What the device was given must all be in the file: a write the writer did not check may have
    // been cut short.
    struct stat written = {};
    if (::fstat(m_descriptor, &written) != 0)
        return fail(QStringLiteral("无法写入 %1：%2").arg(shown(m_path), systemError(errno)), error);
    if (m_device.pos() > 0 && written.st_size != m_device.pos())
        return fail(QStringLiteral("无法写入 %1：%2").arg(shown(m_path), systemError(ENOSPC)), error);
    if (::fsync(m_descriptor) != 0)
        return fail(QStringLiteral("无法写入 %1：%2").arg(shown(m_path), systemError(errno)), error);
    // Checked again: the place may have changed while the file was written.
    if (const QString refusal = RefusedTarget(m_path, m_existing, m_catalogs); !refusal.isEmpty())
        return fail(refusal, error);
    if (renameInto(encoded(m_temporary), encoded(m_place), m_existing == ExistingFile::Replace) != 0) {
        const int failure = errno;
        return fail(failure == EEXIST
                        ? QStringLiteral("%1 已经存在，没有替换它。").arg(shown(m_path))
                        : QStringLiteral("无法保存 %1：%2").arg(shown(m_path), systemError(failure)),
                    error);
    }
    m_temporary.clear();
    discard();
    syncFolder(QFileInfo(m_place).path());
    return true;
}

void SafeFile::discard()
{
    m_device.close();
    if (!m_temporary.isEmpty())
        ::unlink(encoded(m_temporary).constData());
    m_temporary.clear();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool SafeFile::fail(const QString &message, QString &error)
{
    discard();
    error = message;
    return false;
}

void RemoveStaleTemporaryFiles(const QString &folder)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QStringList names =
        QDir(folder).entryList({TemporaryPrefix + u'*' + TemporarySuffix},
                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QByteArray path = encoded(QDir(folder).filePath(name));
        struct stat file = {};
        if (::lstat(path.constData(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid() ||
            now - file.st_mtime < StaleSeconds)
            continue;
        const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened = {};
        if (::fstat(descriptor, &opened) == 0 && sameFile(opened, file) &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(descriptor);
    }
}

bool MakePrivateFolder(const QString &folder, QString &error)
{
    QStringList missing;
    for (QFileInfo at(QDir::cleanPath(QDir(folder).absolutePath())); !at.exists() && !at.isRoot();
         at = QFileInfo(at.path()))
        missing.prepend(at.filePath());
    for (const QString &one : missing) {
        const QByteArray path = encoded(one);
        // mkdir's mode passes through the umask, which could take the owner's own rights away too.
        if (::mkdir(path.constData(), PrivateFolderMode) == 0)
            ::chmod(path.constData(), PrivateFolderMode);
        else if (errno != EEXIST) { // one made meanwhile by another copy is left as it is
            error = systemError(errno);
            return false;
        }
    }
    if (!QFileInfo(folder).isDir()) {
        error = systemError(ENOTDIR);
        return false;
    }
    return true;
}

bool CreatePrivateFile(const QString &file, QString &error)
{
    const int descriptor = ::open(encoded(file).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, PrivateFileMode);
    if (descriptor < 0) {
        error = systemError(errno);
        return false;
    }
    const bool made = ::fchmod(descriptor, PrivateFileMode) == 0;
    if (!made)
        error = systemError(errno);
    ::close(descriptor);
    if (!made)
        ::unlink(encoded(file).constData());
    return made;
}
