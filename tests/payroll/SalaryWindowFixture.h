#pragma once

// The salary window as the payroll tests drive it: opened by itself, shown and active, with its
// controls found by name.
#include "TestWindows.h"
#include "gzxx.h"

#include <QLabel>
#include <QPointer>

inline QPointer<gzxx> OpenSalaryWindow()
{
    return Shown(new gzxx);
}

inline QString StatusOf(const QWidget *window)
{
    return ControlOf<QLabel>(window, u"lblStatus"_qs)->text();
}
