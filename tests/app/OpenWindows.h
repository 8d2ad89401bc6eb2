#pragma once

#include <QString>
#include <QWidget>

// The program's top-level windows as a test sees them.

// The visible top-level window of that object name, or nullptr.
QWidget *ShownWindow(const QString &name);
// A control of a window, found by its object name; ends the test program when it is missing, since
// every later step would fail on it.
template <typename Control> Control *ControlOf(const QWidget *window, const QString &name)
{
    auto *control = window ? window->findChild<Control *>(name) : nullptr;
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}
// Deletes every top-level window and whatever was waiting to be deleted, so that each test starts
// with none.
void DeleteAllWindows();
