// GB18030 as any bytes: valid bytes are written back as they were, any text read is written and read
// back as itself, and GBK's bytes, where a text has them, are GB18030's too.
#include "ChineseCodePages.h"
#include "FuzzCheck.h"

#include <algorithm>

namespace {

// GBK's single bytes beyond ASCII, which GB18030 lacks: 0x80 for the euro sign, 0xFF for U+F8F5.
bool hasGbkOnlyByte(QByteArrayView bytes)
{
    return bytes.contains('\x80') || bytes.contains('\xFF');
}

// Where GBK has characters of the Private Use Area, GB18030 has since put standard ones.
bool hasPrivateUse(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_PrivateUse; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    bool valid = false;
    const QString text = FromGb18030(bytes, &valid);
    const QByteArray written = ToGb18030(text);
    if (valid)
        FUZZ_REQUIRE(written == bytes);
    bool writtenValid = false;
    FUZZ_REQUIRE(FromGb18030(written, &writtenValid) == text && writtenValid);
    const std::optional<QByteArray> gbk = ToGbk(text);
    if (gbk && !hasGbkOnlyByte(*gbk)) {
        bool gbkValid = false;
        const QString read = FromGb18030(*gbk, &gbkValid);
        FUZZ_REQUIRE(gbkValid);
        FUZZ_REQUIRE(read == text || hasPrivateUse(text));
    }
    return 0;
}
