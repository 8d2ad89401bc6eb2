#pragma once

#include "PlatformFiles.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Every file the program writes (the payday outputs, exports, copies of the catalog) is written
// through SafeFile, so that none of them can overwrite what the program runs on, none is ever seen
// half written, a full disk is never taken for success, and nobody but its owner can read it.
//
// The file is written under a hidden temporary name (".karvelin-XXXXXX.part") in the folder of its
// place, mode 0600 whatever the umask, and only commit() puts it in its place, after every write
// and the flush were checked and the data synced, in one rename. Anything short of a commit leaves
// no file, and a file that was at the place before stays whole.
//
// Refused as targets, whether named directly, through a symbolic link or as another hard link: the
// embedded catalog the settings name with its "-wal", "-shm" and "-journal" files, the settings
// file, the key that protects the stored password, and anything that is neither a regular file nor
// a new name (a folder, a device such as /dev/full, a dangling link).

// Whether a file already at the place may be replaced: only when the user chose that file knowingly
// (a save dialog that asked about it, a command line that said so).
enum class ExistingFile { Refuse, Replace };

class SafeFile {
public:
    explicit SafeFile(const QString &path, ExistingFile existing = ExistingFile::Refuse);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // The catalog file `file` (and its side files) are refused too, besides the one the settings
    // name: for work on a catalog given otherwise.
    void refuseCatalog(const QString &file);

    // Checks the target and makes the temporary file; false, with `error` set, when the target is
    // refused or the folder takes no file. Stale temporary files of killed runs in that folder go.
    bool open(QString &error);
    // The temporary file, for writers that take a device. Its writes go straight to the system, so
    // that each failure is seen.
    QIODevice &device() { return m_file.device(); }
    // The temporary file's name, for writers that open a file by name (libxlsxwriter); empty before
    // open(). Such a writer's own result must be checked before commit().
    QString temporaryPath() const { return m_open ? m_file.path() : QString(); }

    // Checks that everything written reached the file, syncs it and renames it into its place;
    // false, with `error` set and no file left, when any of that fails or the target is refused
    // meanwhile.
    bool commit(QString &error);
    // Drops the temporary file; the destructor does the same without a commit.
    void discard();

    // The place, as given.
    QString path() const { return m_path; }

private:
    bool fail(const QString &message, QString &error);

    QString m_path;
    ExistingFile m_existing;
    QStringList m_catalogs;
    QString m_place; // the place with its folder resolved, or the file a link leads to
    HeldFile m_file;
    bool m_open = false;
};

// Why a file may not be written at `path`, or empty text when it may. `catalogs` are refused
// besides the catalog the settings name.
QString RefusedTarget(const QString &path, ExistingFile existing, const QStringList &catalogs = {});

// Removes the temporary files that SafeFile left in `folder` from runs that ended before their
// commit: those of this user, untouched for a while, and held by no running writer.
void RemoveStaleTemporaryFiles(const QString &folder);

// Makes `folder` and any missing folders above it, each readable by its owner only (0700) whatever
// the umask; folders already there are left as they are. False, with `error` set, when one cannot be
// made.
bool MakePrivateFolder(const QString &folder, QString &error);
// Creates `file`, empty, readable by its owner only (0600) whatever the umask; false, with `error`
// set, when it cannot be created or is there already.
bool CreatePrivateFile(const QString &file, QString &error);
