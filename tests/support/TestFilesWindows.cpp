#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

const QString SystemDevice = QStringLiteral("//./NUL");
const QString DeviceName = QStringLiteral("NUL");

int FileMode(const QString &path)
{
    // What Windows has in their place: the read-only attribute, seen as a missing write bit.
    const QFileInfo file(path);
    if (!file.exists())
        return -1;
    return file.isWritable() ? 0666 : 0444;
}

bool SetFileMode(const QString &, int)
{
    return false;
}

int SetUmask(int)
{
    return 0;
}

bool MakeDevice(const QString &)
{
    return true;
}

bool MakeSymbolicLink(const QString &target, const QString &link)
{
    const DWORD flags = (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Some systems (wine among them) say they made the link and made none: what counts is the link there.
    return CreateSymbolicLinkW(native(link).c_str(), native(target).c_str(), flags) &&
           QFileInfo(link).isSymbolicLink();
}

bool MakeHardLink(const QString &target, const QString &link)
{
    return CreateHardLinkW(native(link).c_str(), native(target).c_str(), nullptr);
}

HeldAsWriter::HeldAsWriter(const QString &path)
{
    const HANDLE file = CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        m_handle = reinterpret_cast<qintptr>(file);
}

HeldAsWriter::~HeldAsWriter()
{
    if (held())
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}
