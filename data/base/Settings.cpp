#include "Settings.h"

#include "ChineseCodePages.h"
#include "IniDocument.h"
#include "PlatformFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace {

const QString SettingsFileName = QStringLiteral("UserDefault.ini");
constexpr QByteArrayView Section = "UserDefault";
// The profile read fills an 80-character buffer, 79 with its terminator: 78 bytes of the value.
constexpr qsizetype ReadValueBytes = 78;
// A settings file holds a handful of short lines. Anything bigger is not one: it reads as empty and is
// never replaced, so nothing of it is lost.
constexpr qsizetype MaxFileBytes = 1024 * 1024;

// Code page 936 as GB18030: every GBK character keeps its GBK bytes, and any other character its
// four-byte form, so nothing typed turns into "?". The one byte Windows' code page 936 has and
// GB18030 lacks is 0x80, the euro sign, which GB18030 writes as A2 E3 instead.
constexpr char EuroByte = '\x80';
constexpr char16_t EuroSign = u'\u20AC';

QByteArray ToCodePage(const QString &text)
{
    QByteArray bytes;
    const QList<QStringView> pieces = QStringView(text).split(EuroSign);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            bytes += EuroByte;
        bytes += ToGb18030(pieces[i]);
    }
    return bytes;
}

QString FromCodePage(QByteArrayView bytes)
{
    QString text;
    qsizetype pieceBegin = 0;
    const auto decodeUpTo = [&](qsizetype end) { text += FromGb18030(bytes.sliced(pieceBegin, end - pieceBegin)); };
    // 0x80 is also the trail byte of some double-byte characters: only one that starts a character
    // is the euro sign.
    for (qsizetype at = 0; at < bytes.size(); at += CharacterLength(bytes, at)) {
        if (bytes[at] != EuroByte)
            continue;
        decodeUpTo(at);
        text += EuroSign;
        pieceBegin = at + 1;
    }
    decodeUpTo(bytes.size());
    return text;
}

QString &FolderOverride()
{
    static QString folder;
    return folder;
}

QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

struct Location {
    QString folder;       // where the settings file is read and written
    QString shippedFile;  // read while that folder holds no settings file yet; empty when there is none
    bool perUser = false; // the per-user folder, created by the first write
};

// Every settings read asks about the program's folder, and resolving the system's folders each
// time would cost more than the read: the answer for a folder is kept (by each thread that asks),
// since neither it nor the system's folders move while the program runs.
bool IsInSystemProgramFolder(const QFileInfo &folder)
{
    thread_local QString asked;
    thread_local bool answer = false;
    if (asked == folder.filePath())
        return answer;
    answer = IsSystemProgramFolder(folder.canonicalFilePath());
    asked = folder.filePath();
    return answer;
}

QString PerUserFolder()
{
    return WithTrailingSlash(UserKarvelinFolder());
}

Location CurrentLocation()
{
    if (!FolderOverride().isEmpty())
        return {FolderOverride(), {}};
    const QString programDir = QCoreApplication::applicationDirPath();
    if (programDir.isEmpty())
        return {PerUserFolder(), {}, true}; // no application object, so no program folder
    const QString program = WithTrailingSlash(programDir);
    const QFileInfo programInfo(program);
    if (programInfo.isDir() && programInfo.isWritable() && !IsInSystemProgramFolder(programInfo))
        return {program, {}};
    // An installed program cannot write its own folder: each user keeps his settings in his own, as
    // Windows does for programs under Program Files, starting from any file shipped with the program.
    return {PerUserFolder(), program + SettingsFileName, true};
}

enum class Presence { Missing, Unusable, Read };

// Without the program's boxes (the command-line tools), the warning goes with their other messages.
void WarnOnStandardError(const QString &text)
{
    std::fprintf(stderr, "Karvelin: %s\n", qUtf8Printable(text));
}

SettingsWarning &Warning()
{
    static SettingsWarning warning = WarnOnStandardError;
    return warning;
}

// A settings file that is there but cannot be used reads as empty and is never replaced; the user is
// told once, with the file, so that he can put it right.
void TellUnusable(const QString &path, const QString &why)
{
    static QSet<QString> told;
    // Marked before he is told: work done while a box is open may read the file again.
    if (told.contains(path))
        return;
    told.insert(path);
    Warning()(
        u"设置文件 %1 %2，程序不使用也不改写它，设置无法保存。"_qs.arg(QDir::toNativeSeparators(path), why));
}

struct SettingsBytes {
    Presence presence = Presence::Missing;
    QByteArray bytes;
    bool shipped = false; // read from the file shipped with the program, not the user's own
};

// Every database call reads the settings afresh, so the last file read is kept and read again only
// when it changed on disk.
struct CachedFile {
    QString path;
    FileStamp stamp;
    QByteArray bytes;
};

CachedFile &LastRead()
{
    static CachedFile cached;
    return cached;
}

SettingsBytes ReadSettingsFile(const QString &path)
{
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp)
        return {};
    // Only a regular file is opened: a pipe of that name would wait for a writer.
    if (!stamp->regular) {
        TellUnusable(path, u"不是普通文件"_qs);
        return {Presence::Unusable, {}};
    }
    CachedFile &cached = LastRead();
    if (cached.path == path && cached.stamp == *stamp)
        return {Presence::Read, cached.bytes};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TellUnusable(path, u"无法读取（%1）"_qs.arg(file.errorString()));
        return {Presence::Unusable, {}};
    }
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        TellUnusable(path, u"无法读取（%1）"_qs.arg(file.errorString()));
        return {Presence::Unusable, {}};
    }
    if (bytes.size() > MaxFileBytes) {
        TellUnusable(path, u"大于 1 MiB，不是本程序的设置文件"_qs);
        return {Presence::Unusable, {}};
    }
    cached = {path, *stamp, bytes};
    return {Presence::Read, std::move(bytes)};
}

SettingsBytes ReadSettings(const Location &location)
{
    SettingsBytes settings = ReadSettingsFile(location.folder + SettingsFileName);
    if (settings.presence == Presence::Missing && !location.shippedFile.isEmpty()) {
        SettingsBytes shipped = ReadSettingsFile(location.shippedFile);
        shipped.shipped = true;
        if (shipped.presence == Presence::Read)
            return shipped;
    }
    return settings;
}

} // namespace

QString AppFolder()
{
    return CurrentLocation().folder;
}

void SetSettingsWarning(SettingsWarning warning)
{
    Warning() = warning ? warning : WarnOnStandardError;
}

void SetAppFolder(const QString &folder)
{
    FolderOverride() = folder.isEmpty() ? QString() : WithTrailingSlash(folder);
}

QString SettingsFilePath()
{
    return AppFolder() + SettingsFileName;
}

void WriteIni(const QString &key, const QString &value)
{
    const Location location = CurrentLocation();
    const SettingsBytes settings = ReadSettings(location);
    if (settings.presence == Presence::Unusable)
        return; // a file that could not be read whole is never replaced
    IniDocument document(settings.bytes);
    document.setValue(Section, ToCodePage(key), ToCodePage(value));
    const QByteArray bytes = document.bytes();
    // A write that changes nothing is left out: each login writes the name it was given, mostly the
    // one already there, and a write waits for the disk.
    if (settings.presence == Presence::Read && !settings.shipped && bytes == settings.bytes)
        return;

    if (location.perUser)
        QDir().mkpath(location.folder);
    // Written beside the old file and renamed over it, so that a crash or a full disk leaves the old
    // file whole. Unbuffered, so that write() tells what reached the disk: this Qt's commit() misses a
    // failure while flushing its buffer. Without commit() the temporary file is dropped. A failed write
    // is not reported, as with the profile functions. The file holds the server's password: the
    // temporary file is made its owner's alone before anything is written into it, whatever the
    // umask (a file system without modes keeps its own).
    QSaveFile file(location.folder + SettingsFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) == bytes.size())
        file.commit();
}

QString ReadIni(const QString &key, const std::optional<QString> &defaultValue)
{
    const QString value = SettingsSnapshot().value(key);
    if (value.isEmpty() && defaultValue) {
        WriteIni(key, *defaultValue);
        return *defaultValue;
    }
    return value;
}

QString ReadIniWhole(const QString &key)
{
    return SettingsSnapshot().whole(key);
}

// Read whole: a company's name can be longer than the 78 bytes of a plain read.
QString CompanyName()
{
    return ReadIniWhole(u"CompanyName"_qs).trimmed();
}

void SetCompanyName(const QString &name)
{
    WriteIni(u"CompanyName"_qs, name.trimmed());
}

SettingsSnapshot::SettingsSnapshot()
{
    const Location location = CurrentLocation();
    m_folder = location.folder;
    m_bytes = ReadSettings(location).bytes;
}

// The key's value as it stands in the file, in the file's code page; empty when it is missing.
QByteArray SettingsSnapshot::stored(const QString &key) const
{
    return IniDocument(m_bytes).value(Section, ToCodePage(key)).value_or(QByteArray());
}

QString SettingsSnapshot::value(const QString &key) const
{
    return FromCodePage(WholeCharactersPrefix(stored(key), ReadValueBytes));
}

QString SettingsSnapshot::whole(const QString &key) const
{
    return FromCodePage(stored(key));
}
