#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// Dates as the program shows them and takes them typed: "yyyy-MM-dd", and a date with its time as
// "yyyy-MM-dd hh:mm:ss". An invalid date or time shows as empty text.

QString DateText(const QDate &date);

// The widest range a date picker takes; Qt's default starts at 1752-09-14, and a stored date before
// it would come back as that day. What is stored from elsewhere stays inside it, so that a picker
// can show it.
inline const QDate FirstPickableDate(100, 1, 1);
inline const QDate LastPickableDate(9999, 12, 31);
bool IsPickableDate(const QDate &date);
QString DateTimeText(const QDateTime &dateTime);

// "2026-01-05", or "2026-1-5" with one-digit month and day; blanks around are dropped. A date that
// does not exist (2026-02-30) gives nullopt.
std::optional<QDate> ParseDateText(QStringView text);
// A date followed by a blank or "T" and "hh:mm:ss", with optional fractional seconds (kept to the
// millisecond); a date alone is its midnight. Local time.
std::optional<QDateTime> ParseDateTimeText(QStringView text);

// A date column's value as a driver hands it back: a QDate, a QDateTime (PostgreSQL's timestamp,
// ODBC's datetime) or text (SQLite). NULL and anything else give nullopt.
std::optional<QDate> DateFromVariant(const QVariant &value);
std::optional<QDateTime> DateTimeFromVariant(const QVariant &value);
