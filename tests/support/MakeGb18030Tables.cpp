// Run: scripts/build && build/bin/make-gb18030-tables > data/base/Gb18030Tables.inc
// Writes the tables of data/base/ChineseCodePages.cpp from this machine's Qt and its ICU converters
// "GB18030" and "GBK", after checking that they fit the shape that file reads them in: every two-byte
// code one character and back, every other character of the Basic Multilingual Plane a four-byte code
// in runs, and GBK the two-byte codes of GB18030 but for a few that the generated file lists.

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

constexpr int Leads = 0xFE - 0x81 + 1;
constexpr int Trails = 0xFE - 0x40;     // 0x40–0xFE without 0x7F
constexpr int FourByteBmpCodes = 39420; // 81 30 81 30 to 84 31 A4 39

[[noreturn]] void fail(const char *what, unsigned value)
{
    std::fprintf(stderr, "make-gb18030-tables: %s (0x%X): the tables cannot be written\n", what, value);
    std::exit(1);
}

// One converter a text: Qt's ICU converters keep an error once they have one.
bool decoded(const QByteArray &bytes, char16_t &character)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    if (text.size() != 1)
        fail("a code of more than one character", uint(bytes.toHex().toUInt(nullptr, 16)));
    character = text[0].unicode();
    return true;
}

QByteArray encoded(const char *codec, char16_t character, bool &ok)
{
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(&character, 1));
    ok = !encoder.hasError();
    return bytes;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes += char(value);
    return bytes;
}

QByteArray twoByteCode(int index)
{
    const int trail = index % Trails + 0x40;
    return bytesOf({0x81 + index / Trails, trail < 0x7F ? trail : trail + 1});
}

QByteArray fourByteCode(int linear)
{
    return bytesOf(
        {0x81 + linear / 12600, 0x30 + linear / 1260 % 10, 0x81 + linear / 10 % 126, 0x30 + linear % 10});
}

unsigned number(const QByteArray &bytes)
{
    unsigned value = 0;
    for (const char byte : bytes)
        value = value << 8 | uchar(byte);
    return value;
}

void printArray(const char *declaration, const std::vector<unsigned> &values, int perLine, int digits)
{
    std::printf("inline constexpr %s[%zu] = {", declaration, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        std::printf("%s0x%0*X,", i % perLine ? " " : "\n    ", digits, values[i]);
    std::printf("\n};\n");
}

struct Run {
    unsigned codePoint;
    unsigned linear;
    unsigned length;
};

} // namespace

int main()
{
    if (!QStringDecoder("GB18030").isValid() || !QStringEncoder("GBK").isValid())
        fail("this Qt has no ICU converters", 0);

    // Two-byte codes: each one character, whose GB18030 form it is.
    std::vector<unsigned> twoByte(Leads * Trails);
    std::vector<int> twoByteIndexOf(0x10000, -1);
    for (int index = 0; index < Leads * Trails; ++index) {
        char16_t character = 0;
        if (!decoded(twoByteCode(index), character))
            fail("a two-byte code without a character", number(twoByteCode(index)));
        bool ok = false;
        if (encoded("GB18030", character, ok) != twoByteCode(index))
            fail("a two-byte code its character is not written as", number(twoByteCode(index)));
        twoByte[index] = character;
        twoByteIndexOf[character] = index;
    }

    // Four-byte codes of the BMP: every other character in the order of its code point, in runs of
    // consecutive code points at consecutive indexes.
    std::vector<Run> runs;
    for (int linear = 0; linear < FourByteBmpCodes; ++linear) {
        char16_t character = 0;
        if (!decoded(fourByteCode(linear), character))
            fail("a four-byte code without a character", number(fourByteCode(linear)));
        bool ok = false;
        if (encoded("GB18030", character, ok) != fourByteCode(linear) || twoByteIndexOf[character] >= 0)
            fail("a four-byte code its character is not written as", number(fourByteCode(linear)));
        if (!runs.empty() && character == runs.back().codePoint + runs.back().length)
            ++runs.back().length;
        else
            runs.push_back({character, unsigned(linear), 1});
    }
    // Most runs ascend in both code point and number (the longest such chain of them); the
    // characters of the rest are listed apart.
    std::sort(runs.begin(), runs.end(), [](Run a, Run b) { return a.codePoint < b.codePoint; });
    std::vector<int> chainLength(runs.size(), 1), previous(runs.size(), -1);
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (runs[j].linear < runs[i].linear && chainLength[j] + 1 > chainLength[i]) {
                chainLength[i] = chainLength[j] + 1;
                previous[i] = int(j);
            }
    std::vector<bool> inChain(runs.size());
    for (int i = int(std::max_element(chainLength.begin(), chainLength.end()) - chainLength.begin()); i >= 0;
         i = previous[i])
        inChain[i] = true;
    std::vector<Run> ascending, exceptions;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (inChain[i])
            ascending.push_back(runs[i]);
        else
            for (unsigned k = 0; k < runs[i].length; ++k)
                exceptions.push_back({runs[i].codePoint + k, runs[i].linear + k, 1});
    }

    // GBK: the two-byte codes of GB18030 that it lacks, and its own codes for characters whose
    // GB18030 code differs.
    std::vector<unsigned> gbkLacks;
    std::map<unsigned, unsigned> gbkOwn;
    for (unsigned c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        bool inGbk = false;
        const unsigned gbk = number(encoded("GBK", char16_t(c), inGbk));
        const unsigned gb18030 = twoByteIndexOf[c] >= 0 ? number(twoByteCode(twoByteIndexOf[c])) : 0;
        if (inGbk && gbk != gb18030)
            gbkOwn[c] = gbk;
        if (gb18030 && !(inGbk && gbk == gb18030))
            gbkLacks.push_back(gb18030);
    }
    std::sort(gbkLacks.begin(), gbkLacks.end());

    std::printf("// Generated by tests/support/MakeGb18030Tables.cpp from Qt %s and its ICU: do not edit.\n",
                qVersion());
    std::printf("// Included by ChineseCodePages.cpp, after <cstdint>.\n\nnamespace Gb18030Tables {\n\n");
    std::printf(
        "// The character of each two-byte code: lead bytes 0x81 to 0xFE, %d trail bytes each (0x40 to 0xFE "
        "without 0x7F),\n// ten a line.\n",
        Trails);
    printArray("uint16_t TwoByte", twoByte, 10, 4);
    std::vector<unsigned> runCodePoints, runIndexes;
    for (const Run &run : ascending) {
        runCodePoints.push_back(run.codePoint);
        runIndexes.push_back(run.linear);
    }
    std::printf(
        "\n// The other characters of the Basic Multilingual Plane have four-byte codes, numbered from "
        "0 (81 30 81 30)\n// to %d (84 31 A4 39) by each byte's place in its range. They come in runs of "
        "consecutive characters\n// at consecutive numbers, ascending in both: each run's first "
        "character, and its number.\n",
        FourByteBmpCodes - 1);
    printArray("uint16_t RunCodePoint", runCodePoints, 10, 4);
    printArray("uint16_t RunNumber", runIndexes, 10, 4);
    std::printf("\n// The characters whose four-byte numbers are out of that order, and the numbers.\n");
    std::vector<unsigned> exceptionCodePoints, exceptionIndexes;
    for (const Run &run : exceptions) {
        exceptionCodePoints.push_back(run.codePoint);
        exceptionIndexes.push_back(run.linear);
    }
    printArray("uint16_t OutOfOrderCodePoint", exceptionCodePoints, 10, 4);
    printArray("uint16_t OutOfOrderNumber", exceptionIndexes, 10, 4);
    std::printf("\n// GBK: the two-byte codes of GB18030 without that character in GBK, ascending.\n");
    printArray("uint16_t GbkLacks", gbkLacks, 10, 4);
    std::vector<unsigned> ownCodePoints, ownCodes;
    for (const auto &[codePoint, code] : gbkOwn) {
        ownCodePoints.push_back(codePoint);
        ownCodes.push_back(code);
    }
    std::printf(
        "\n// GBK: characters whose GBK code is not their GB18030 code, ascending, and their codes.\n");
    printArray("uint16_t GbkOwnCodePoint", ownCodePoints, 10, 4);
    printArray("uint16_t GbkOwnCode", ownCodes, 10, 4);
    std::printf("\n} // namespace Gb18030Tables\n");
    std::fprintf(stderr, "two-byte %zu, runs %zu, out of order %zu, GBK lacks %zu, GBK own %zu\n",
                 twoByte.size(), ascending.size(), exceptions.size(), gbkLacks.size(), gbkOwn.size());
}
