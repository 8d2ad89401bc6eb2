#pragma once

#include "CatalogTables.h"

#include <QString>
#include <QVariant>

class Recordset;

// What a box types into a column: the value a text stands for in a column of that kind, or the
// message refusing it. Text columns take the text as typed; number and date columns take empty
// text as NULL.
struct TypedValue {
    QVariant value;
    QString refusal; // names the column and the text; empty when the text was taken

    bool accepted() const { return refusal.isEmpty(); }
};
TypedValue ValueOfText(const QString &text, ColumnKind kind, const QString &columnName);

// The text a bound control shows for a column of the current row; empty without a current row.
QString CurrentFieldText(const Recordset &rs, int column);

// Writes typed text into a column of the current row, as a bound control does when the user leaves
// it. Text equal to what the field shows writes nothing. Text the column cannot take, and a write the
// recordset refuses, are shown in a message box and give false; the row keeps its value.
bool WriteFieldText(Recordset &rs, int column, const QString &text);
