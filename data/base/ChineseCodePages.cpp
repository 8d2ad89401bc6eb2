#include "ChineseCodePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

// GB18030 and GBK converted here, the same on every system: neither Wine nor a Qt without ICU has
// GB18030, and the tables are those of Qt's ICU converters, which the program used before.
//
// GB18030: a byte below 0x80 is itself; a lead byte 0x81–0xFE and a trail byte 0x40–0x7E or
// 0x80–0xFE are one character of the two-byte table; bytes 81–FE 30–39 81–FE 30–39 are a number,
// each byte's place in its range: the characters of the Basic Multilingual Plane without a
// two-byte code have 0 to 39419 in runs, the others U+10000 on from 189000 (90 30 81 30).
#include "Gb18030Tables.inc"

namespace {

using namespace Gb18030Tables;

constexpr int TwoByteTrails = 190;
constexpr uint32_t FourByteBmpNumbers = 39420;
constexpr uint32_t FirstSupplementaryNumber = 189000;
constexpr char32_t FirstSupplementary = 0x10000;
constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr char16_t Replacement = 0xFFFD;
// What ICU writes for a surrogate without its other half, which has no form in GB18030.
constexpr char LoneSurrogateByte = 0x1A;

bool isLeadByte(uchar byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool isTrailByte(uchar byte)
{
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

bool isDigitByte(uchar byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

int twoByteIndex(uchar lead, uchar trail)
{
    return (lead - 0x81) * TwoByteTrails + trail - 0x40 - (trail > 0x7F);
}

// The two-byte code of every character of the BMP, lead byte high; 0 for none. Built on first use
// from the decoding table, where each code is one character and back.
const std::array<uint16_t, 0x10000> &twoByteCodes()
{
    static const std::array<uint16_t, 0x10000> codes = [] {
        std::array<uint16_t, 0x10000> made{};
        for (int index = 0; index < int(std::size(TwoByte)); ++index) {
            const int trail = 0x40 + index % TwoByteTrails;
            made[TwoByte[index]] = uint16_t((0x81 + index / TwoByteTrails) << 8 | (trail + (trail >= 0x7F)));
        }
        return made;
    }();
    return codes;
}

// The run that holds `value` in an ascending table of run starts.
qsizetype runHolding(const uint16_t *starts, qsizetype count, uint32_t value)
{
    return std::upper_bound(starts, starts + count, value) - starts - 1;
}

// The four-byte number of a BMP character without a two-byte code.
uint32_t fourByteNumber(char16_t character)
{
    for (size_t i = 0; i < std::size(OutOfOrderCodePoint); ++i)
        if (OutOfOrderCodePoint[i] == character)
            return OutOfOrderNumber[i];
    const qsizetype run = runHolding(RunCodePoint, std::size(RunCodePoint), character);
    return RunNumber[run] + (character - RunCodePoint[run]);
}

// The BMP character of a four-byte number below FourByteBmpNumbers.
char16_t bmpCharacter(uint32_t number)
{
    for (size_t i = 0; i < std::size(OutOfOrderNumber); ++i)
        if (OutOfOrderNumber[i] == number)
            return OutOfOrderCodePoint[i];
    const qsizetype run = runHolding(RunNumber, std::size(RunNumber), number);
    return char16_t(RunCodePoint[run] + (number - RunNumber[run]));
}

char *writeFourBytes(char *out, uint32_t number)
{
    out[3] = char(0x30 + number % 10);
    number /= 10;
    out[2] = char(0x81 + number % 126);
    number /= 126;
    out[1] = char(0x30 + number % 10);
    out[0] = char(0x81 + number / 10);
    return out + 4;
}

char *writeCode(char *out, uint16_t code)
{
    if (code > 0xFF)
        *out++ = char(code >> 8);
    *out++ = char(code);
    return out;
}

// The GBK code of a character from 0x80 on, lead byte high; 0 for none. GBK is the two-byte table but
// for a few codes, where it has characters of the Private Use Area instead (and the euro at 0x80).
uint16_t gbkCode(char16_t character)
{
    const auto own = std::lower_bound(std::begin(GbkOwnCodePoint), std::end(GbkOwnCodePoint), character);
    if (own != std::end(GbkOwnCodePoint) && *own == character)
        return GbkOwnCode[own - std::begin(GbkOwnCodePoint)];
    const uint16_t code = twoByteCodes()[character];
    return std::binary_search(std::begin(GbkLacks), std::end(GbkLacks), code) ? 0 : code;
}

// Decodes the character that starts at `in` (not an ASCII byte) into `out`; returns how many bytes
// it took, and clears `valid` where they are not GB18030. As in ICU, a bad sequence is one U+FFFD,
// and ends before the first of its bytes after the first that could start a character. As in Qt, a
// character cut off by the end of the text is left out: a settings file cut short loses it.
qsizetype decodeOne(const uchar *in, const uchar *end, char16_t *&out, bool &valid)
{
    const auto bad = [&](qsizetype length) {
        *out++ = Replacement;
        valid = false;
        return length;
    };
    const qsizetype left = end - in;
    const auto cutOff = [&] {
        valid = false;
        return left;
    };
    if (!isLeadByte(in[0]))
        return bad(1);
    if (left < 2)
        return cutOff();
    if (isTrailByte(in[1])) {
        *out++ = TwoByte[twoByteIndex(in[0], in[1])];
        return 2;
    }
    if (!isDigitByte(in[1]))
        return bad(in[1] == 0xFF ? 2 : 1);
    if (left < 3)
        return cutOff();
    if (!isLeadByte(in[2]))
        return bad(1);
    if (left < 4)
        return cutOff();
    if (!isDigitByte(in[3]))
        return bad(1);
    const uint32_t number =
        ((uint32_t(in[0] - 0x81) * 10 + (in[1] - 0x30)) * 126 + (in[2] - 0x81)) * 10 + (in[3] - 0x30);
    if (number < FourByteBmpNumbers) {
        *out++ = bmpCharacter(number);
        return 4;
    }
    const char32_t codePoint = FirstSupplementary + (number - FirstSupplementaryNumber);
    if (number < FirstSupplementaryNumber || codePoint > LastCodePoint)
        return bad(4);
    *out++ = QChar::highSurrogate(codePoint);
    *out++ = QChar::lowSurrogate(codePoint);
    return 4;
}

} // namespace

bool ChineseCodePagesAvailable()
{
    return true;
}

QByteArray ToGb18030(QStringView text)
{
    // Four bytes a UTF-16 unit at most: a BMP character's four-byte code.
    QByteArray bytes(text.size() * 4, Qt::Uninitialized);
    char *out = bytes.data();
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in < end) {
        const char16_t unit = *in++;
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (QChar::isHighSurrogate(unit) && in < end && QChar::isLowSurrogate(*in)) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, *in++);
            out = writeFourBytes(out, FirstSupplementaryNumber + (codePoint - FirstSupplementary));
        } else if (QChar::isSurrogate(unit)) {
            *out++ = LoneSurrogateByte;
        } else if (const uint16_t code = twoByteCodes()[unit]) {
            out = writeCode(out, code);
        } else {
            out = writeFourBytes(out, fourByteNumber(unit));
        }
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QString FromGb18030(QByteArrayView bytes, bool *valid)
{
    // One UTF-16 unit a byte at most: two for four bytes beyond the BMP, one for any other character
    // or bad sequence.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *const first = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = first;
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = in + bytes.size();
    bool allValid = true;
    while (in < end) {
        // Files are mostly ASCII: digits, separators, Latin names.
        while (in < end && *in < 0x80)
            *out++ = *in++;
        if (in < end)
            in += decodeOne(in, end, out, allValid);
    }
    text.truncate(out - first);
    if (valid)
        *valid = allValid;
    return text;
}

std::optional<QByteArray> ToGbk(QStringView text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit < 0x80) {
            *out++ = char(unit);
            continue;
        }
        const uint16_t code = gbkCode(unit);
        if (!code)
            return std::nullopt;
        out = writeCode(out, code);
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}
