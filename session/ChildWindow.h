#pragma once

class QAbstractButton;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// A child window of the main window lives in a frame of the main window's work area (MDI); these
// act on that frame when there is one, and on the window itself when it stands alone.

// The frame the window sits in, or the window itself.
QWidget *FrameOf(QWidget *window);
// Closes the frame, which runs the window's closing steps; a frame left behind would stay empty.
void CloseChildWindow(QWidget *window);
// Puts the window into a frame of the work area and shows it there, in front: where and as large as
// it was when it last closed (kept per user in the settings store, by the window's object name), or
// at the size it asks for, either way inside the area. A window that closes itself takes its frame
// along.
QMdiSubWindow *ShowInWorkArea(QMdiArea *area, QWidget *window);
// Shows `window` as a child window beside `sibling`: in the same work area, or on its own.
void ShowBeside(QWidget *window, QWidget *sibling);
// Enables or disables the window together with its frame, so that a disabled one cannot even be
// moved or closed.
void SetChildWindowEnabled(QWidget *window, bool enabled);
// Gives the window, once the work area frames it, a frame of fixed size with a close box only: no
// minimize or maximize button, no resizing. Call it before the window is framed.
void UseFixedDialogFrame(QWidget *window);
// Enter presses the focused button, or else `confirm`; Esc presses `cancel`; each only when the
// button is there to press (shown and enabled). Keys that a control takes itself stay with it.
void UseDialogKeys(QWidget *window, QAbstractButton *confirm, QAbstractButton *cancel);
