#pragma once

#include <QFile>
#include <QString>
#include <optional>

// What the program needs of the file system beyond Qt: which file a name stands for, a temporary
// file held against removal while it is written and then put in its place in one step, durable
// writes, and folders and files for their owner only. One implementation per system
// (PlatformFilesPosix.cpp, PlatformFilesWindows.cpp); the callers hold the policy.

// What tells one file from another, and one version of a file from the next: a write that replaces
// the file makes a new one, and an edit in place changes its size or its times, to the nanosecond.
struct FileStamp {
    quint64 volume = 0; // device, or the volume's serial number
    quint64 file = 0;   // inode, or the file's index on its volume
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;  // of the file's status or attributes
    bool regular = false;

    bool sameFileAs(const FileStamp &other) const { return volume == other.volume && file == other.file; }
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file that `path` names (through links), or nothing when there is none.
std::optional<FileStamp> StampOf(const QString &path);

// A new file beside its place, readable by its owner only, which nobody else can remove while it is
// held, written unbuffered through device() and put in its place by putInPlace(). Removed when it
// goes out of scope before that.
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // Makes the file in `folder` under a name of its own: `prefix`, random characters, `suffix`.
    // False, with `error` set, when the folder takes no file.
    bool create(const QString &folder, const QString &prefix, const QString &suffix, QString &error);
    QString path() const { return m_path; }
    QFileDevice &device() { return m_device; }
    // Checks that everything written through the device is in the file and makes it durable.
    bool sync(QString &error);
    // Renames the file to `place` in one step, replacing a file there only when `replace`; `taken`
    // tells that a file was there. The place is durable too, where the system lets it be told.
    bool putInPlace(const QString &place, bool replace, bool &taken, QString &error);
    // Removes the file.
    void discard();

private:
    void close();

    QString m_path;
    QFile m_device;
    qintptr m_handle = -1;
};

// Removes `path` when it is a regular file of this user, untouched for `minimumAge` seconds, and
// held by no living HeldFile.
void RemoveIfAbandoned(const QString &path, qint64 minimumAge);

// Makes the one folder `folder` for its owner only, whatever the umask; true when it is made or
// another made it meanwhile, false with `error` set otherwise.
bool MakeOwnFolder(const QString &folder, QString &error);
// Creates `file`, empty and readable by its owner only; false, with `error` set, when it cannot be
// created or is there already.
bool CreateOwnFile(const QString &file, QString &error);

// The folder of the user's own that holds Karvelin's settings, key and embedded catalog when the
// program's folder cannot: ~/.config/Karvelin, or %APPDATA%\Karvelin on Windows. Empty when the
// system names none.
QString UserKarvelinFolder();

// Whether a folder, given canonical, is one the system keeps every user's programs in: root or an
// administrator can write it, but settings and catalogs do not belong there, whoever runs the
// program.
bool IsSystemProgramFolder(const QString &canonicalFolder);

// The system's words for a failure that a caller names itself.
QString NoSuchFileText();
QString NotAFolderText();
QString DiskFullText();
