#pragma once

#include <QString>

// Files and folders as the tests make and inspect them, beyond what Qt does: one implementation per
// system (TestFilesPosix.cpp, TestFilesWindows.cpp).

// The variable that names the folder of the user's own configuration, where Karvelin keeps its
// folder (~/.config, %APPDATA%): a test points it at a folder of its own.
// SKIP_WITHOUT_FILE_MODES() skips the rest of a test of permission bits (0600, 0755), which Windows
// does not keep: a new file takes the rights of the folder it is made in.
// SKIP_WHERE_OPEN_FILES_STAY() skips a test that removes a file a program holds open, as SQLite
// holds its catalog: Windows removes no file held without its removal shared.
#ifdef Q_OS_WIN
inline constexpr char UserConfigVariable[] = "APPDATA";
#define SKIP_WITHOUT_FILE_MODES()                                                                      \
    QSKIP("Windows keeps no permission bits (0600, 0700): a file takes the rights of its folder")
#define SKIP_WHERE_OPEN_FILES_STAY()                                                                   \
    QSKIP("Windows removes no file that a program holds open, as SQLite holds its catalog")
#else
inline constexpr char UserConfigVariable[] = "XDG_CONFIG_HOME";
#define SKIP_WITHOUT_FILE_MODES() \
    do {                          \
    } while (false)
#define SKIP_WHERE_OPEN_FILES_STAY() \
    do {                             \
    } while (false)
#endif

// The permission bits of a file or folder (0600, 0755), -1 when it is not there.
int FileMode(const QString &path);
// Gives the file or folder the permission bits `mode`; false when it cannot (always on Windows).
bool SetFileMode(const QString &path, int mode);

// Sets the permission mask of files this process makes to `mask` and returns the one before (none
// on Windows, which keeps no modes).
int SetUmask(int mask);

// A name in a test's folder that stands for a device, not a file, once MakeDevice made it there: on
// Linux a node of the test's own, the same device as /dev/full, so that a test that writes to it by
// mistake, as root, replaces only this one and not the system's (it needs root; false otherwise);
// on Windows a name the system keeps for its NUL device in every folder.
// SystemDevice is the system's own device of that kind, which links may lead to.
extern const QString DeviceName;
extern const QString SystemDevice;
bool MakeDevice(const QString &path);

// A symbolic link at `link` to `target`; false when the system made none (Windows lets only an
// administrator or developer mode make one), which a test that needs it skips with NoSymbolicLinks.
bool MakeSymbolicLink(const QString &target, const QString &link);
inline constexpr char NoSymbolicLinks[] =
    "this system made no symbolic link (Windows: only an administrator or developer mode may)";
// A second name `link` for the file `target`.
bool MakeHardLink(const QString &target, const QString &link);

// Holds a file as a living writer of the program holds its temporary file (PlatformFiles' HeldFile),
// from construction to destruction: an exclusive lock, or on Windows a handle that shares no removal.
class HeldAsWriter {
public:
    explicit HeldAsWriter(const QString &path);
    ~HeldAsWriter();
    HeldAsWriter(const HeldAsWriter &) = delete;
    HeldAsWriter &operator=(const HeldAsWriter &) = delete;
    bool held() const { return m_handle != -1; }

private:
    qintptr m_handle = -1;
};
