#pragma once

class QWidget;

// A child window of the main window lives in a frame of the main window's work area (MDI); these
// act on that frame when there is one, and on the window itself when it stands alone.

// The frame the window sits in, or the window itself.
QWidget *FrameOf(QWidget *window);
// Closes the frame, which runs the window's closing steps; a frame left behind would stay empty.
void CloseChildWindow(QWidget *window);
// Shows `window` as a child window beside `sibling`: in the same work area, or on its own.
void ShowBeside(QWidget *window, QWidget *sibling);
// Enables or disables the window together with its frame, so that a disabled one cannot even be
// moved or closed.
void SetChildWindowEnabled(QWidget *window, bool enabled);
// Gives the window, once the work area frames it, a frame of fixed size with a close box only: no
// minimize or maximize button, no resizing. Call it before the window is framed.
void UseFixedDialogFrame(QWidget *window);
