#include "IniDocument.h"

#include <algorithm>

namespace {

bool InRange(uchar byte, uchar low, uchar high)
{
    return byte >= low && byte <= high;
}

// One line of the file: its text from begin to end, then its line break (if any) up to next.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

Line LineAt(QByteArrayView bytes, qsizetype begin)
{
    const qsizetype lineFeed = bytes.indexOf('\n', begin);
    const qsizetype end = lineFeed < 0 ? bytes.size() : lineFeed;
    Line line{begin, end, lineFeed < 0 ? end : end + 1};
    if (line.end > line.begin && bytes[line.end - 1] == '\r')
        --line.end;
    return line;
}

// The name inside a "[name]" line, or nullopt for any other line. The bracket is looked for character
// by character: the trail byte of a double-byte character may be 0x5D, "]".
std::optional<QByteArrayView> SectionName(QByteArrayView text)
{
    text = text.trimmed();
    if (!text.startsWith('['))
        return std::nullopt;
    for (qsizetype at = 1; at < text.size(); at += CharacterLength(text, at)) {
        if (text[at] == ']')
            return text.sliced(1, at - 1).trimmed();
    }
    return std::nullopt;
}

struct Entry {
    QByteArrayView key;
    QByteArrayView value;
};

// A "key=value" line; a comment (";...") or a line without "=" is none. No byte of a multi-byte
// character is "=", so a plain search finds it.
std::optional<Entry> EntryOf(QByteArrayView text)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    const QByteArrayView key = text.first(equals).trimmed();
    if (key.startsWith(';'))
        return std::nullopt;
    return Entry{key, text.sliced(equals + 1).trimmed()};
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Latin letters compare regardless of case; multi-byte characters compare byte for byte, since their
// trail bytes may look like letters.
bool SameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype at = 0; at < a.size();) {
        const qsizetype length = CharacterLength(a, at);
        const bool same = length == 1 ? AsciiLower(a[at]) == AsciiLower(b[at])
                                      : a.sliced(at, length) == b.sliced(at, length);
        if (!same)
            return false;
        at += length;
    }
    return true;
}

// What of a text fits on one line of the file, as a C string: up to its first CR, LF or NUL.
QByteArrayView FirstLine(QByteArrayView text)
{
    const auto end =
        std::find_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return text.first(end - text.begin());
}

} // namespace

qsizetype CharacterLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype offset) -> uchar {
        return at + offset < bytes.size() ? uchar(bytes[at + offset]) : 0;
    };
    if (!InRange(byte(0), 0x81, 0xFE))
        return 1;
    if (InRange(byte(1), 0x30, 0x39))
        return InRange(byte(2), 0x81, 0xFE) && InRange(byte(3), 0x30, 0x39) ? 4 : 1;
    return InRange(byte(1), 0x40, 0xFE) && byte(1) != 0x7F ? 2 : 1;
}

QByteArrayView WholeCharactersPrefix(QByteArrayView bytes, qsizetype maxBytes)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype next = end + CharacterLength(bytes, end);
        if (next > maxBytes)
            break;
        end = next;
    }
    return bytes.first(end);
}

struct IniDocument::Match {
    bool sectionFound = false;
    qsizetype newKeyAt = 0; // just after the section's last entry, or after its header
    qsizetype keyBegin = -1;
    qsizetype keyEnd = -1;
    QByteArrayView value;
};

IniDocument::Match IniDocument::find(QByteArrayView section, QByteArrayView key) const
{
    Match match;
    for (qsizetype at = 0; at < m_bytes.size();) {
        const Line line = LineAt(m_bytes, at);
        at = line.next;
        const QByteArrayView text = QByteArrayView(m_bytes).sliced(line.begin, line.end - line.begin);
        if (const auto name = SectionName(text)) {
            if (match.sectionFound)
                break; // only the first section of that name counts
            match.sectionFound = SameName(*name, section);
            match.newKeyAt = line.next;
            continue;
        }
        const auto entry = match.sectionFound ? EntryOf(text) : std::nullopt;
        if (!entry)
            continue;
        match.newKeyAt = line.next;
        if (SameName(entry->key, key)) {
            match.keyBegin = line.begin;
            match.keyEnd = line.end;
            match.value = entry->value;
            break;
        }
    }
    return match;
}

std::optional<QByteArray> IniDocument::value(QByteArrayView section, QByteArrayView key) const
{
    const Match match = find(section, key);
    if (match.keyBegin < 0)
        return std::nullopt;
    return match.value.toByteArray();
}

void IniDocument::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    section = FirstLine(section);
    key = FirstLine(key);
    const QByteArray entry = key.toByteArray().append('=').append(FirstLine(value));
    const Match match = find(section, key);
    if (match.keyBegin >= 0)
        m_bytes.replace(match.keyBegin, match.keyEnd - match.keyBegin, entry);
    else if (match.sectionFound)
        insertLines(match.newKeyAt, {entry});
    else
        insertLines(m_bytes.size(), {QByteArray("[").append(section).append(']'), entry});
}

QByteArray IniDocument::lineBreak() const
{
    const qsizetype lineFeed = m_bytes.indexOf('\n');
    if (lineFeed < 0 || (lineFeed > 0 && m_bytes[lineFeed - 1] == '\r'))
        return "\r\n";
    return "\n";
}

void IniDocument::insertLines(qsizetype at, std::initializer_list<QByteArray> lines)
{
    const QByteArray lineBreak = this->lineBreak();
    QByteArray block;
    // A last line without a line break gets one before anything goes after it.
    if (at > 0 && m_bytes[at - 1] != '\n')
        block += lineBreak;
    for (const QByteArray &line : lines)
        block += line + lineBreak;
    m_bytes.insert(at, block);
}
