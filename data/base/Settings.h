#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The settings file UserDefault.ini: section "UserDefault", key=value lines, code page 936 on disk.

// The folder the settings file lives in, with a trailing separator: the program's folder, or the
// per-user configuration folder (~/.config/Karvelin/) when the program's folder cannot be written.
QString AppFolder();
// Points AppFolder() at another folder (the setup tool's --settings-dir, tests); empty text undoes it.
void SetAppFolder(const QString &folder);
// The full path of the settings file.
QString SettingsFilePath();

// Writes key=value into section "UserDefault"; a failed write is silently lost.
void WriteIni(const QString &key, const QString &value);
// The stored value cut to its first 78 bytes, or empty text. With a default and an empty stored
// value, the default is written to the key first and returned.
QString ReadIni(const QString &key, const std::optional<QString> &defaultValue = std::nullopt);
// The whole stored value, without the 78-byte cut: for values in a protected form, which a cut
// would make unreadable.
QString ReadIniWhole(const QString &key);

// Who is told of a settings file that is there but cannot be used (a folder or a pipe in its place,
// unreadable, too big): once for each such file while the program runs, though it is read at every
// call, with a text for the user that names the file. The program shows it in a box
// (session/ConnectionBoxes.h); until one is set, the text goes to standard error.
using SettingsWarning = void (*)(const QString &text);
void SetSettingsWarning(SettingsWarning warning);

// The company name that payslips and reports carry, key CompanyName, blanks around dropped; empty
// text until one is set, and the outputs then name no company.
QString CompanyName();
void SetCompanyName(const QString &name);

// The settings file as it stood when the snapshot was taken, for reading several keys at one go.
class SettingsSnapshot {
public:
    SettingsSnapshot();
    // As ReadIni without a default: the stored value cut to its first 78 bytes, or empty text.
    QString value(const QString &key) const;
    // As ReadIniWhole.
    QString whole(const QString &key) const;
    // The same settings: the same folder's file, with the same bytes, so every value reads the same.
    bool operator==(const SettingsSnapshot &other) const = default;

private:
    QByteArray stored(const QString &key) const;
    QString m_folder;
    QByteArray m_bytes;
};
