#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Text in the code pages of Chinese Windows: 936 (GBK), which its settings files, spreadsheets'
// CSV files and banks' lists are written in, read and written as its superset GB18030, in which
// every character has a form. Each call converts one whole text: no state carries over.
// The program's own tables, the same on every system, taken from ICU's converters.

// Whether the converters are there: always, since their tables are the program's own.
bool ChineseCodePagesAvailable();
// The GB18030 bytes of `text`; a surrogate without its other half, which has no form, is 0x1A, as in ICU.
QByteArray ToGb18030(QStringView text);
// The text of GB18030 bytes; a byte sequence that is not GB18030 becomes U+FFFD and clears `valid`,
// and a character cut off by the end of `bytes` is left out and clears it too.
QString FromGb18030(QByteArrayView bytes, bool *valid = nullptr);
// The GBK bytes of `text`, or nothing when one of its characters has no GBK form.
std::optional<QByteArray> ToGbk(QStringView text);
