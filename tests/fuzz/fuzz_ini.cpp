// The settings file as any bytes at all: reading the program's keys, the 78-byte cut of a value, and
// an edit that must change that one key and nothing else.
#include "FuzzCheck.h"
#include "IniDocument.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr QByteArrayView Section = "UserDefault";
constexpr std::array<QByteArrayView, 6> Keys{"SqlEngine", "SqlServer", "SqlUser",
                                             "SqlPSW",    "UserName",  "SqlOdbcDriver"};
// What a read of one value keeps, as the settings reader cuts it.
constexpr qsizetype ReadValueBytes = 78;

// A walk by characters moves on at every step and never leaves the bytes; the cut ends on a
// character boundary and takes every character that fits.
void CheckCharacters(QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = CharacterLength(bytes, at);
        FUZZ_REQUIRE(length == 1 || length == 2 || length == 4);
        FUZZ_REQUIRE(at + length <= bytes.size());
        at += length;
    }
    const QByteArrayView cut = WholeCharactersPrefix(bytes, ReadValueBytes);
    FUZZ_REQUIRE(cut.size() <= ReadValueBytes && bytes.startsWith(cut));
    FUZZ_REQUIRE(cut.size() == bytes.size() ||
                 cut.size() + CharacterLength(bytes, cut.size()) > ReadValueBytes);
}

// A written value ends at its first CR, LF or NUL; a read drops the blanks around it.
QByteArray AsReadBack(QByteArrayView value)
{
    const auto end =
        std::find_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return value.first(end - value.begin()).trimmed().toByteArray();
}

std::array<std::optional<QByteArray>, Keys.size()> ValuesOf(const IniDocument &document)
{
    std::array<std::optional<QByteArray>, Keys.size()> values;
    std::transform(Keys.begin(), Keys.end(), values.begin(),
                   [&](QByteArrayView key) { return document.value(Section, key); });
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    IniDocument document(bytes);
    const auto before = ValuesOf(document);
    for (const std::optional<QByteArray> &value : before) {
        if (value)
            CheckCharacters(*value);
    }

    // One key set to the input's last bytes, which may hold line breaks, NULs and broken characters.
    const std::size_t edited = size % Keys.size();
    const QByteArrayView newValue = QByteArrayView(bytes).last(std::min<qsizetype>(bytes.size(), 40));
    document.setValue(Section, Keys[edited], newValue);
    auto after = ValuesOf(document);
    FUZZ_REQUIRE(after[edited] == AsReadBack(newValue));
    after[edited] = before[edited];
    FUZZ_REQUIRE(after == before);

    // Setting the same value again leaves the file as it is.
    const QByteArray once = document.bytes();
    document.setValue(Section, Keys[edited], newValue);
    FUZZ_REQUIRE(document.bytes() == once);
    return 0;
}
