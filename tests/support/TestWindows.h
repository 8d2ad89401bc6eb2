#pragma once

#include <QString>
#include <QWidget>

// The program's windows and their controls as a test finds them.

// The visible top-level window of that object name, or nullptr.
QWidget *ShownWindow(const QString &name);

// A control of a window, found by its object name; ends the test program when it is missing, since
// every later step would fail on it.
[[noreturn]] void NoSuchControl(const QWidget *window, const QString &name);
template <typename Control = QWidget> Control *ControlOf(const QWidget *window, const QString &name)
{
    auto *control = window ? window->findChild<Control *>(name) : nullptr;
    if (!control)
        NoSuchControl(window, name);
    return control;
}

// The control of that index in a window's control array (`txtFields(3)`, `lblLabels(3)`), found by
// its object name as ControlOf finds any control.
template <typename Control = QWidget>
Control *ControlOf(const QWidget *window, const QString &array, int index)
{
    return ControlOf<Control>(window, array + u'(' + QString::number(index) + u')');
}

// Shows the window and waits until it is active, as the window the user works in is: the focus
// changes that hand typed text on reach an active window only. Ends the test program when it does
// not become active.
void ShowActive(QWidget *window);
template <typename Window> Window *Shown(Window *window)
{
    ShowActive(window);
    return window;
}

// A click of the mouse on the window's button of that name, which takes the focus as a user's click
// does, so that a box left hands its text on.
void Press(const QWidget *window, const QString &button);

// Deletes every top-level window and whatever was waiting to be deleted, so that each test starts
// with none.
void DeleteAllWindows();
