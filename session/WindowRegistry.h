#pragma once

#include <QString>
#include <functional>

class QWidget;

// Which window each entry of the main window's menus opens: the entry's object name and a factory
// that creates the window. Each window is registered once, where the program lists its windows, so
// that adding one touches no other window's code. Tests register windows of their own.
using WindowFactory = std::function<QWidget *()>;

// Replaces any earlier registration of the entry.
void RegisterWindow(const QString &menuEntry, WindowFactory factory);
// The entry's factory; an empty one when the entry opens no window.
WindowFactory WindowFor(const QString &menuEntry);
// Forgets every registration.
void ClearWindowRegistry();
