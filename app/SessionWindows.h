#pragma once

class LoginWindow;
class MainWindow;

// The turn from one top-level window of a session to the next, made here so that neither window
// knows the other.

// Opens a login window. A login that succeeds opens the main window, and the first of the day
// copies an embedded catalog once that window stands.
LoginWindow *ShowLoginWindow();
// Opens the main window for the user logged in; its 重新登陆 opens a new login window.
MainWindow *ShowMainWindow();
