#include "Settings.h"

#include "IniDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString SettingsFileName = QStringLiteral("UserDefault.ini");
constexpr QByteArrayView Section = "UserDefault";
// The profile read fills an 80-character buffer, 79 with its terminator: 78 bytes of the value.
constexpr qsizetype ReadValueBytes = 78;
// A settings file holds a handful of short lines. Anything bigger is not one: it reads as empty and is
// never replaced, so nothing of it is lost.
constexpr qsizetype MaxFileBytes = 1024 * 1024;

// Code page 936 as GB18030: every GBK character keeps its GBK bytes, and any other character its
// four-byte form, so nothing typed turns into "?".
QByteArray ToCodePage(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString FromCodePage(QByteArrayView bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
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

QString PerUserFolder()
{
    return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Karvelin"));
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
    if (programInfo.isDir() && programInfo.isWritable())
        return {program, {}};
    // An installed program cannot write its own folder: each user keeps his settings in his own, as
    // Windows does for programs under Program Files, starting from any file shipped with the program.
    return {PerUserFolder(), program + SettingsFileName, true};
}

enum class Presence { Missing, Unusable, Read };

struct SettingsBytes {
    Presence presence = Presence::Missing;
    QByteArray bytes;
};

SettingsBytes ReadSettingsFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Only a regular file is opened: a pipe of that name would wait for a writer.
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {Presence::Unusable, {}};
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes || file.error() != QFileDevice::NoError)
        return {Presence::Unusable, {}};
    return {Presence::Read, std::move(bytes)};
}

SettingsBytes ReadSettings(const Location &location)
{
    SettingsBytes settings = ReadSettingsFile(location.folder + SettingsFileName);
    if (settings.presence == Presence::Missing && !location.shippedFile.isEmpty()) {
        SettingsBytes shipped = ReadSettingsFile(location.shippedFile);
        if (shipped.presence == Presence::Read)
            return shipped;
    }
    return settings;
}

// The key's value as it stands in the file, in the file's code page; empty when it is missing.
QByteArray StoredValue(const QString &key)
{
    const IniDocument document(ReadSettings(CurrentLocation()).bytes);
    return document.value(Section, ToCodePage(key)).value_or(QByteArray());
}

} // namespace

QString AppFolder()
{
    return CurrentLocation().folder;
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

    if (location.perUser)
        QDir().mkpath(location.folder);
    // Written beside the old file and renamed over it, so that a crash or a full disk leaves the old
    // file whole. Unbuffered, so that write() tells what reached the disk: this Qt's commit() misses a
    // failure while flushing its buffer. Without commit() the temporary file is dropped. A failed write
    // is not reported, as with the profile functions.
    const QByteArray bytes = document.bytes();
    QSaveFile file(location.folder + SettingsFileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size())
        file.commit();
}

QString ReadIni(const QString &key, const std::optional<QString> &defaultValue)
{
    const QByteArray stored = StoredValue(key);
    const QString value = FromCodePage(WholeCharactersPrefix(stored, ReadValueBytes));
    if (value.isEmpty() && defaultValue) {
        WriteIni(key, *defaultValue);
        return *defaultValue;
    }
    return value;
}

QString ReadIniWhole(const QString &key)
{
    return FromCodePage(StoredValue(key));
}
