#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Text in the code pages of Chinese Windows: 936 (GBK), which its settings files, spreadsheets'
// CSV files and banks' lists are written in, read and written as its superset GB18030, in which
// every character has a form. Each call converts one whole text: no state carries over.
// One implementation per system (ChineseCodePagesQt.cpp over Qt's converters, which need ICU;
// ChineseCodePagesWindows.cpp over the system's own).

// Whether the converters are there at all.
bool ChineseCodePagesAvailable();
// The GB18030 bytes of `text`.
QByteArray ToGb18030(QStringView text);
// The text of GB18030 bytes; a byte sequence that is not GB18030 becomes U+FFFD and clears `valid`.
QString FromGb18030(QByteArrayView bytes, bool *valid = nullptr);
// The GBK bytes of `text`, or nothing when one of its characters has no GBK form.
std::optional<QByteArray> ToGbk(QStringView text);
