#pragma once

#include <QString>
#include <QVariant>

// Who is logged in: one per running program, shared by every window. Only the login window writes
// it; both start empty / false when the program starts.
namespace LoginState {
// The user name typed at the last successful login, exactly as it stood in the box. A re-login does
// not clear it; it keeps the previous name until the next successful login.
extern QString CurrentUser;
// The key (tblUser.ID) of the row that login matched: what tells the logged-in user's own row from
// another user's whose name only looks alike. Set with CurrentUser at each successful login.
extern QVariant CurrentUserKey;
// Whether a login has succeeded in the current opening of the login window.
extern bool LoggedIn;
} // namespace LoginState
