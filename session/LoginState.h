#pragma once

#include <QString>

// Who is logged in: one per running program, shared by every window. Only the login window writes
// it; both start empty / false when the program starts.
namespace LoginState {
// The user name typed at the last successful login, exactly as it stood in the box. A re-login does
// not clear it; it keeps the previous name until the next successful login.
extern QString CurrentUser;
// Whether a login has succeeded in the current opening of the login window.
extern bool LoggedIn;
} // namespace LoginState
