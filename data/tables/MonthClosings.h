#pragma once

#include "Database.h"

#include <QSet>
#include <QString>
#include <QStringList>

// 月份结账: the salary months closed for changes. While a month is closed, the catalog's triggers
// refuse every insert, update and delete of its salary, attendance and reward records, whoever
// sends it; the program asks first, so as to say so in its own words. Reopening keeps who, when
// and why in the closing's row, and the history of changes records both.
namespace MonthClosings {

inline const QString Table = QStringLiteral("月份结账");
inline const QString MonthColumn = QStringLiteral("所属工资月份");

// "2026-11 已结账，不能修改。"
QString Refusal(const QString &month);
// The refusal in those words when a database error is the triggers' refusal: the trigger's own
// month where it names one, otherwise `month`. Empty text for any other error.
QString RefusalOf(const QString &description, const QString &month);

// The months closed now, on the caller's connection (inside its transaction). Throws DbError.
QSet<QString> closedOn(const ConnectionPtr &connection);
// The same on the program's connection. Throws DbError.
QSet<QString> closed();
// The months closed in a catalog open on `db` (a copy of one): none in a catalog older than the
// closings. Throws DbError.
QSet<QString> closedIn(const QSqlDatabase &db, const Dialect &dialect);

// Closes a month in the form yyyy-MM, recording the program user; refused with a readable text
// when the month is closed already. Throws DbError.
void close(const QString &month);
// Reopens a closed month, with the reason given (required). Throws DbError.
void reopen(const QString &month, const QString &reason);

} // namespace MonthClosings
