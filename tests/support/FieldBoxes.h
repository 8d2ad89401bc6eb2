#pragma once

#include "BoundLineEdit.h"
#include "TestWindows.h"

// The bound box of that index in a record window, named as the record editor names its boxes.
inline BoundLineEdit *FieldBox(const QWidget *window, int index)
{
    return ControlOf<BoundLineEdit>(window, QStringLiteral("txtFields"), index);
}
