#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariantList>
#include <memory>

// The operations every window reaches the database through. Statement texts come from the
// program; every value from the user or from a stored row goes in as a bound parameter.

// Runs a command on a fresh connection. A failed connection has shown its message and does
// nothing; an error of the statement itself reaches the caller as DbError.
void RunStatement(const QString &statement, const QVariantList &parameters);

// A query's rows, or nullptr. `message` tells what happened: "查询到" + count + " 条记录! ", "SQL语句有误："
// + statement for a statement that is not a query, "查询错误: " + description on an error; it is
// left as it was when the connection failed (whose message box has been shown).
std::unique_ptr<Recordset> SelectRecordset(const QString &statement, const QVariantList &parameters,
                                           QString &message);

// As SelectRecordset, for a window over a table that may be large: the keys are read in the
// background while the window goes on (Recordset::Reading::InBackground). Since the count is not
// known yet, a success leaves `message` as it was; a wait the user cancelled is an error of the
// query.
std::unique_ptr<Recordset> SelectLargeRecordset(const QString &statement, const QVariantList &parameters,
                                                QString &message);

// The first column of the first row as text; empty text for no row, NULL or any failure.
QString SelectScalar(const QString &statement, const QVariantList &parameters);

// "Select " + field + " From [" + table + "] Where " + condition, as SelectScalar. Field, table and
// condition are fixed texts of the program; the condition's values are parameters.
QString LookupField(const QString &field, const QString &table, const QString &condition,
                    const QVariantList &parameters);

// A command (first word within "INSERT,DELETE,UPDATE") runs and gives nullptr with the message
// word + " query successful"; anything else opens as a query, "查询到" + count + " 条记录 ". Errors,
// a failed connection included, give nullptr and "查询错误: " + description; no box is shown.
std::unique_ptr<Recordset> ExecuteSQL(const QString &statement, const QVariantList &parameters,
                                      QString &message);

// A value as text for the program's text comparisons and boxes: amounts in their shortest form,
// dates as yyyy-MM-dd, NULL as empty text.
QString FieldText(const QVariant &value, std::optional<ColumnKind> kind = std::nullopt);

// Blanks (" ") removed at both ends, and nothing else: tabs and line breaks stay, as the program's
// trimming of statements and typed texts has always done.
QString TrimmedBlanks(const QString &text);
