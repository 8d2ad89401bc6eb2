#pragma once

#include "CatalogTables.h"

#include <QString>
#include <QVariant>

// What a text typed into a box, or read from an imported file, stands for in a column of that kind,
// or the message refusing it. Text columns take the text as typed; number and date columns take empty
// text as NULL.
struct TypedValue {
    QVariant value;
    QString refusal; // names the column and the text; empty when the text was taken

    bool accepted() const { return refusal.isEmpty(); }
};
TypedValue ValueOfText(const QString &text, ColumnKind kind, const QString &columnName);
// The refusal of a text in a column for a reason: "“奖励金额”不能取值“…”：" and the reason, the text
// quoted only as far as a box shows it.
QString ValueRefusal(const QString &columnName, const QString &text, const QString &reason);

// The message refusing a text longer than its column of the catalog can take, on every engine alike
// (SQLite would take it); empty when it fits.
QString TextWidthRefusal(const CatalogColumn &column, const QString &text);
