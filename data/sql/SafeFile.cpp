/*
 * Decides whether a path may be written, and carries a new file from its temporary name to its
 * place. RefusedTarget() compares the resolved place with the guarded files, by path and by file
 * identity. open() runs that check, fixes m_place and creates the temporary file beside it;
 * commit() syncs, checks again and moves the file to m_place. A failure in either passes through
 * fail(), which drops the temporary file, so another attempt has to begin with open().
 */
#include "SafeFile.h"

#include "Database.h"
#include "PlatformFiles.h"
#include "SecretProtection.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// RemoveStaleTemporaryFiles() finds leftovers by this prefix and suffix alone, so files made under
// an earlier pair would no longer be swept.
const QString TemporaryPrefix = QStringLiteral(".karvelin-");
const QString TemporarySuffix = QStringLiteral(".part");
// A writer keeps its temporary file locked while it lives; the age only guards the moment between
// making the file and locking it.
constexpr qint64 StaleSeconds = 10 * 60;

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
    // exists() looks through a link at its target, so a link that gets this far is dangling;
    // without this test it would pass for a new name in its folder.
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
    // Side files are guarded even while absent, since placeOf() gives a place to any plain name
    // whose folder exists.
    for (const QString &catalog : all)
        for (const QString &suffix : {u""_qs, u"-wal"_qs, u"-shm"_qs, u"-journal"_qs})
            guarded << Guarded{catalog + suffix, QStringLiteral("不能写入 %1：它是正在使用的数据库文件。")};
    guarded << Guarded{SettingsFilePath(), QStringLiteral("不能写入 %1：它是程序的设置文件。")};
    if (const QString key = SecretKeyPath(); !key.isEmpty())
        guarded << Guarded{key, QStringLiteral("不能写入 %1：它是保护数据库密码的密钥文件。")};
    return guarded;
}

} // namespace

QString RefusedTarget(const QString &path, ExistingFile existing, const QStringList &catalogs)
{
    const QFileInfo given(path);
    const QString place = placeOf(path);
    // A missing folder is no refusal here; open() reports it when it finds m_place empty.
    if (place.isEmpty())
        return given.isSymLink() ? QStringLiteral("不能写入 %1：它不是普通文件。").arg(shown(path))
                                 : QString();
    const std::optional<FileStamp> target = StampOf(place);
    const bool there = target.has_value();
    for (const Guarded &guarded : guardedFiles(catalogs)) {
        if (placeOf(guarded.path) == place)
            return guarded.refusal.arg(shown(path));
        // Another hard link to a guarded file has a path of its own, so the comparison above
        // misses it and the stamps decide. A target not there yet has no stamp to compare.
        if (const std::optional<FileStamp> file = there ? StampOf(guarded.path) : std::nullopt;
            file && file->sameFileAs(*target))
            return guarded.refusal.arg(shown(path));
    }
    if (there && !target->regular)
        return QStringLiteral("不能写入 %1：它不是普通文件。").arg(shown(path));
    // Tested last, so Replace lifts this refusal only, never those for guarded files or for things
    // that are not regular files.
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
        return fail(QStringLiteral("无法在 %1 建立文件：%2").arg(shown(folder), NoSuchFileText()), error);
    RemoveStaleTemporaryFiles(QFileInfo(m_place).path());
    QString why;
    // The folder is that of m_place, not of m_path: when the path is a link into another folder,
    // the temporary file lies beside the link's target, and the move stays within one folder.
    if (!m_file.create(QFileInfo(m_place).path(), TemporaryPrefix, TemporarySuffix, why))
        return fail(QStringLiteral("无法在 %1 建立文件：%2").arg(shown(folder), why), error);
    m_open = true;
    return true;
}

bool SafeFile::commit(QString &error)
{
    if (!m_open)
        return fail(QStringLiteral("无法保存 %1：文件没有打开。").arg(shown(m_path)), error);
    QString why;
    if (!m_file.sync(why))
        return fail(QStringLiteral("无法写入 %1：%2").arg(shown(m_path), why), error);
    // Checked again: the place may have changed while the file was written.
    if (const QString refusal = RefusedTarget(m_path, m_existing, m_catalogs); !refusal.isEmpty())
        return fail(refusal, error);
    // Under Refuse, a file may still turn up between the check above and the move; this flag picks
    // the message for that case.
    bool taken = false;
    if (!m_file.putInPlace(m_place, m_existing == ExistingFile::Replace, taken, why))
        return fail(taken ? QStringLiteral("%1 已经存在，没有替换它。").arg(shown(m_path))
                          : QStringLiteral("无法保存 %1：%2").arg(shown(m_path), why),
                    error);
    m_open = false;
    return true;
}

void SafeFile::discard()
{
    m_file.discard();
    m_open = false;
}

bool SafeFile::fail(const QString &message, QString &error)
{
    discard();
    error = message;
    return false;
}

void RemoveStaleTemporaryFiles(const QString &folder)
{
    // The names begin with a dot, so without QDir::Hidden the listing would leave them out on
    // Unix.
    const QStringList names =
        QDir(folder).entryList({TemporaryPrefix + u'*' + TemporarySuffix},
                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names)
        RemoveIfAbandoned(QDir(folder).filePath(name), StaleSeconds);
}

bool MakePrivateFolder(const QString &folder, QString &error)
{
    QStringList missing;
    // Climbs to the nearest existing ancestor, prepending so that parents are made first: for
    // /a/b/c with only /a present, the list is /a/b, /a/b/c.
    for (QFileInfo at(QDir::cleanPath(QDir(folder).absolutePath())); !at.exists() && !at.isRoot();
         at = QFileInfo(at.path()))
        missing.prepend(at.filePath());
    for (const QString &one : missing)
        if (!MakeOwnFolder(one, error))
            return false;
    // Also catches an existing plain file at `folder`, for which the climb collects nothing.
    if (!QFileInfo(folder).isDir()) {
        error = NotAFolderText();
        return false;
    }
    return true;
}

bool CreatePrivateFile(const QString &file, QString &error)
{
    return CreateOwnFile(file, error);
}
