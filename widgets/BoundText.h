#pragma once

#include "TypedText.h"

#include <QString>
#include <QVariant>

class Recordset;

// The text a bound control shows for a column of the current row; empty without a current row.
QString CurrentFieldText(const Recordset &rs, int column);

// Writes typed text into a column of the current row, as a bound control does when the user leaves
// it. Text equal to what the field shows writes nothing. Text the column cannot take, and a write the
// recordset refuses, are shown in a message box and give false; the row keeps its value.
bool WriteFieldText(Recordset &rs, int column, const QString &text);
