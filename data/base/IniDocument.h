#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>
#include <optional>

// Characters of the settings file's code page (936, read as GB18030): one byte up to 0x80 (0x80
// being Windows' euro sign), a lead byte 0x81-0xFE with one trail byte, or a four-byte form whose
// second byte is a digit.

// Bytes taken by the character that starts at bytes[at]: 1, 2 or 4. A broken sequence counts as its
// lead byte alone, so a walk over any bytes always moves on and never leaves them.
qsizetype CharacterLength(QByteArrayView bytes, qsizetype at);
// The longest start of bytes of at most maxBytes that does not end inside a character.
QByteArrayView WholeCharactersPrefix(QByteArrayView bytes, qsizetype maxBytes);

// A Windows profile (INI) file held as its bytes. Lookups take the first matching section and key,
// with letters compared regardless of case and blanks around names and values ignored, as the
// profile functions do. An edit touches one line; every other byte stays as it was. Any bytes at all
// are a valid document: garbage just holds no section.
class IniDocument {
public:
    explicit IniDocument(QByteArray bytes = {}) : m_bytes(std::move(bytes)) {}

    // The key's value without the blanks around it; nullopt when the section or the key is missing.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    // Replaces the key's line in place; a new key goes after the last key of its section, a missing
    // section is added at the end. New lines take the file's own line break, "\r\n" in a file without
    // one. Key and value end at their first CR, LF or NUL: a value cannot add lines to the file.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    const QByteArray &bytes() const { return m_bytes; }

private:
    struct Match;
    Match find(QByteArrayView section, QByteArrayView key) const;
    QByteArray lineBreak() const;
    void insertLines(qsizetype at, std::initializer_list<QByteArray> lines);

    QByteArray m_bytes;
};
