#pragma once

// The turn from one top-level window of a session to the next: the login window opens the main
// window, and the main window's 重新登陆 opens a new login window. Each is defined beside its own
// window (MainWindow.cpp, LoginWindow.cpp), so that neither window needs to know the other.
void ShowMainWindow();
void ShowLoginWindow();
