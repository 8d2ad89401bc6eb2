#include "ChineseCodePages.h"

#include <windows.h>

// Qt converts only Unicode forms without ICU; Windows has both code pages itself: 54936 is GB18030,
// 936 is GBK.

namespace {

constexpr UINT Gb18030 = 54936;
constexpr UINT Gbk = 936;

const wchar_t *wide(QStringView text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// Bytes of `text` in `codePage`; `lossless` tells whether every character had a form there.
QByteArray encoded(UINT codePage, QStringView text, bool &lossless)
{
    lossless = true;
    if (text.isEmpty())
        return {};
    // GB18030 takes neither flag: every character has a form in it.
    const DWORD flags = codePage == Gb18030 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL *usedDefaultOut = codePage == Gb18030 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(codePage, flags, wide(text), int(text.size()), nullptr, 0, nullptr,
                                         usedDefaultOut);
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(codePage, flags, wide(text), int(text.size()), bytes.data(), size, nullptr,
                        usedDefaultOut);
    lossless = size > 0 && !usedDefault;
    return bytes;
}

} // namespace

bool ChineseCodePagesAvailable()
{
    return IsValidCodePage(Gb18030) && IsValidCodePage(Gbk);
}

QByteArray ToGb18030(QStringView text)
{
    bool lossless = true;
    return encoded(Gb18030, text, lossless);
}

QString FromGb18030(QByteArrayView bytes, bool *valid)
{
    if (valid)
        *valid = true;
    if (bytes.isEmpty())
        return {};
    int size = MultiByteToWideChar(Gb18030, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    DWORD flags = MB_ERR_INVALID_CHARS;
    if (size == 0) {
        // Not GB18030 throughout: read again with the system's replacement character.
        if (valid)
            *valid = false;
        flags = 0;
        size = MultiByteToWideChar(Gb18030, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    }
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(Gb18030, flags, bytes.data(), int(bytes.size()), reinterpret_cast<wchar_t *>(text.data()),
                        size);
    return text;
}

std::optional<QByteArray> ToGbk(QStringView text)
{
    bool lossless = true;
    QByteArray bytes = encoded(Gbk, text, lossless);
    if (!lossless && !text.isEmpty())
        return std::nullopt;
    return bytes;
}
