/*
 * Moves one field between the recordset's current row and its text: reading formats the value by
 * the column's kind, writing parses by that kind and stores it. A refused parse and a DbError both
 * end in a message and false.
 */
#include "BoundText.h"

#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "Recordset.h"

QString CurrentFieldText(const Recordset &rs, int column)
{
    if (!rs.isOpen() || !rs.hasCurrentRow() || column < 0 || column >= rs.fieldCount())
        return {};
    return FieldText(rs.valueAt(rs.currentRow(), column), rs.fieldKind(column));
}

bool WriteFieldText(Recordset &rs, int column, const QString &text)
{
    // A column out of range counts as success, and so does empty text when there is no current
    // row, since both sides compare equal.
    if (column < 0 || column >= rs.fieldCount() || text == CurrentFieldText(rs, column))
        return true;
    const TypedValue typed =
        ValueOfText(text, rs.fieldKind(column).value_or(ColumnKind::Text), rs.fieldName(column));
    if (!typed.accepted()) {
        ShowMessage(typed.refusal, Dialogs::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    try {
        rs.setValue(column, typed.value);
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return false;
    }
    return true;
}
