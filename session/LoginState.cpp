#include "LoginState.h"

namespace LoginState {
QString CurrentUser;
bool LoggedIn = false;
} // namespace LoginState
