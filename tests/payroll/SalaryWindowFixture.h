#pragma once

// The salary window as the payroll tests drive it: opened by itself, shown and active, with its
// controls found by name.
#include "SalaryWindow.h"
#include "TestWindows.h"

#include <QLabel>
#include <QPointer>

inline QPointer<SalaryWindow> OpenSalaryWindow()
{
    return Shown(new SalaryWindow);
}

inline QString StatusOf(const QWidget *window)
{
    return ControlOf<QLabel>(window, u"lblStatus"_qs)->text();
}
