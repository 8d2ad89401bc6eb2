#pragma once

// The salary window as the payroll tests drive it: opened by itself, shown and active, with its
// controls found by name.
#include "gzxx.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// A control of the window; ends the test program when it is missing, since every later step would
// fail on it.
template <typename Control = QWidget> Control *ControlOf(const QWidget *window, const QString &name)
{
    auto *control = window ? window->findChild<Control *>(name) : nullptr;
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

inline QPointer<gzxx> OpenSalaryWindow()
{
    QPointer<gzxx> window = new gzxx;
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("the salary window did not become active");
    return window;
}

inline QString StatusOf(const QWidget *window)
{
    return ControlOf<QLabel>(window, u"lblStatus"_qs)->text();
}

// A click of the mouse, which takes the focus as a user's click does (so the box left hands its text
// to the record).
inline void Press(const QWidget *window, const QString &button)
{
    QTest::mouseClick(ControlOf<QPushButton>(window, button), Qt::LeftButton);
}
