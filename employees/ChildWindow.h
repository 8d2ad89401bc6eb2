#pragma once

class QWidget;

// A child window of the main window lives in a frame of the main window's MDI area; these act on
// that frame when there is one, and on the window itself otherwise.

// Shows `window` as a child window beside `sibling`: in the same MDI area, or on its own.
void ShowBeside(QWidget *window, QWidget *sibling);
// Enables or disables the window together with its frame, so that a disabled one cannot even be
// moved or closed.
void SetChildWindowEnabled(QWidget *window, bool enabled);
// Closes the frame, which runs the window's closing steps; a frame left behind would stay empty.
void CloseChildWindow(QWidget *window);
