/*
 * Gives the header's extern variables their single storage and start values.
 */
#include "LoginState.h"

namespace LoginState {
QString CurrentUser;
QVariant CurrentUserKey;
bool LoggedIn = false;
} // namespace LoginState
