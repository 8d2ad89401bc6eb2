#pragma once

class QWidget;

// The frame that a child window sits in inside the main window's work area, or the window itself
// when it stands alone. Closing or hiding a child means closing or hiding its frame.
QWidget *FrameOf(QWidget *window);

// Gives the window, once the main window's work area frames it, a frame of fixed size with a close
// box only: no minimize or maximize button, no resizing. Call it before the window is framed.
void UseFixedDialogFrame(QWidget *window);
