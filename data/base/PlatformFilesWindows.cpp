#include "PlatformFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Windows keeps no modes: a file or folder takes the rights of the folder it is made in. The program
// keeps its own files (settings, key, embedded catalog) in the user's profile, which only he can
// read; the files it writes elsewhere take the rights of the folder the user chose.

namespace {

QString systemError(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString words = size > 0 ? QString::fromWCharArray(text, int(size)).trimmed()
                             : QStringLiteral("错误 %1").arg(code);
    LocalFree(text);
    return words;
}

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// FILETIME counts 100 ns from 1601.
qint64 nanoseconds(LARGE_INTEGER time)
{
    constexpr qint64 From1601To1970 = 116444736000000000LL;
    return (time.QuadPart - From1601To1970) * 100;
}

HANDLE osHandle(qintptr descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(int(descriptor)));
}

QString randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
    return text;
}

} // namespace

std::optional<FileStamp> StampOf(const QString &path)
{
    // No access asked: only the attributes are read, whatever the file's sharing.
    const HANDLE file = CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FileStamp stamp;
    BY_HANDLE_FILE_INFORMATION info = {};
    FILE_BASIC_INFO basic = {};
    // A device (NUL, CON, a printer port) opens but tells nothing of this: it is no regular file.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
        GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        stamp.volume = info.dwVolumeSerialNumber;
        stamp.file = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        stamp.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        stamp.modified = nanoseconds(basic.LastWriteTime);
        stamp.changed = nanoseconds(basic.ChangeTime);
        stamp.regular = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    CloseHandle(file);
    return stamp;
}

HeldFile::~HeldFile()
{
    discard();
}

bool HeldFile::create(const QString &folder, const QString &prefix, const QString &suffix, QString &error)
{
    discard();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder + u'/' + prefix + randomLetters() + suffix;
        // Without FILE_SHARE_DELETE nobody removes or renames it while held; shared for writing, since
        // a writer that opens the file by its name (libxlsxwriter) writes it while it is held.
        const HANDLE file = CreateFileW(native(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD failure = GetLastError();
            if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS)
                continue;
            error = systemError(failure);
            return false;
        }
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (descriptor < 0) {
            CloseHandle(file);
            DeleteFileW(native(name).c_str());
            error = systemError(ERROR_TOO_MANY_OPEN_FILES);
            return false;
        }
        m_handle = descriptor;
        m_path = name;
        if (!m_device.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            error = m_device.errorString();
            discard();
            return false;
        }
        return true;
    }
    error = systemError(ERROR_FILE_EXISTS);
    return false;
}

bool HeldFile::sync(QString &error)
{
    if (m_device.error() != QFileDevice::NoError) {
        error = m_device.errorString();
        return false;
    }
    // What the device was given must all be in the file: a write the writer did not check may have
    // been cut short.
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(osHandle(m_handle), &size)) {
        error = systemError(GetLastError());
        return false;
    }
    if (m_device.pos() > 0 && size.QuadPart != m_device.pos()) {
        error = DiskFullText();
        return false;
    }
    if (!FlushFileBuffers(osHandle(m_handle))) {
        error = systemError(GetLastError());
        return false;
    }
    return true;
}

bool HeldFile::putInPlace(const QString &place, bool replace, bool &taken, QString &error)
{
    taken = false;
    // The file cannot be renamed while held without FILE_SHARE_DELETE, not even by its holder. Once
    // closed it is still kept from a cleanup of others by its age.
    close();
    const DWORD how = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(native(m_path).c_str(), native(place).c_str(), how)) {
        const DWORD failure = GetLastError();
        taken = failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS;
        error = systemError(failure);
        return false;
    }
    m_path.clear();
    return true;
}

void HeldFile::discard()
{
    close();
    if (!m_path.isEmpty())
        DeleteFileW(native(m_path).c_str());
    m_path.clear();
}

void HeldFile::close()
{
    m_device.close();
    if (m_handle >= 0)
        _close(int(m_handle));
    m_handle = -1;
}

void RemoveIfAbandoned(const QString &path, qint64 minimumAge)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.isSymLink() ||
        file.lastModified().secsTo(QDateTime::currentDateTime()) < minimumAge)
        return;
    // A living writer holds its file without sharing its removal: then this fails.
    DeleteFileW(native(path).c_str());
}

bool MakeOwnFolder(const QString &folder, QString &error)
{
    if (CreateDirectoryW(native(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    error = systemError(GetLastError());
    return false;
}

bool CreateOwnFile(const QString &file, QString &error)
{
    const HANDLE made =
        CreateFileW(native(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        error = systemError(GetLastError());
        return false;
    }
    CloseHandle(made);
    return true;
}

QString UserKarvelinFolder()
{
    // The roaming profile, which follows the user to another computer of his company's network.
    const QString roaming = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    return roaming.isEmpty() ? QString() : roaming + u"/Karvelin"_qs;
}

bool IsSystemProgramFolder(const QString &canonicalFolder)
{
    // Programs are installed below Program Files; the system's own below the Windows folder.
    for (const char *variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"}) {
        const QString root = QDir::fromNativeSeparators(qEnvironmentVariable(variable));
        if (root.isEmpty())
            continue;
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        if (!canonicalRoot.isEmpty() &&
            (canonicalFolder.compare(canonicalRoot, Qt::CaseInsensitive) == 0 ||
             canonicalFolder.startsWith(canonicalRoot + u'/', Qt::CaseInsensitive)))
            return true;
    }
    return false;
}

QString NoSuchFileText()
{
    return systemError(ERROR_PATH_NOT_FOUND);
}

QString NotAFolderText()
{
    return systemError(ERROR_DIRECTORY);
}

QString DiskFullText()
{
    return systemError(ERROR_DISK_FULL);
}
