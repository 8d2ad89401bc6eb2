#pragma once

class frmLogin;

// Registers, for each menu entry of the main window, the window it opens.
void RegisterProgramWindows();

// What the program does before its event loop: installs the real message boxes and prompts,
// registers its windows and opens the login window, which it returns. Nothing touches the database.
frmLogin *StartProgram();
