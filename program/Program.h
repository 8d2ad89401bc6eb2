#pragma once

class LoginWindow;

// Registers, for each menu entry of the main window, the window it opens.
void RegisterProgramWindows();

// The desktop the program's windows live on, set up once before the first one opens: Qt's own
// texts in Chinese (the buttons of its boxes say 确定 and 取消) and Chinese dates and month names,
// whatever the system's locale, since every caption is Chinese; and the program's icon on every
// window.
void SetUpDesktop();

// What the program does before its event loop: sets up the desktop, installs the real message
// boxes and prompts, registers its windows, offers to create a catalog when there is none to log
// into, and opens the login window, which it returns; nullptr when the user called the start off.
// Nothing else touches the database.
LoginWindow *StartProgram();
