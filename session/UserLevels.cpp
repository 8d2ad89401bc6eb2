/*
 * Turns level names into numbers and answers questions about the logged-in user. His level is
 * looked up through Users at each call, while his name and key come from LoginState.
 */
#include "UserLevels.h"

#include "LoginState.h"
#include "Users.h"

int LevelOfName(const QString &name)
{
    if (name == u"超级管理员")
        return UserLevel::SuperAdministrator;
    if (name == u"管理员")
        return UserLevel::Administrator;
    if (name == u"普通用户")
        return UserLevel::OrdinaryUser;
    return UserLevel::None;
}

std::optional<int> LevelOfCurrentUser(QString &message)
{
    if (!LoginState::LoggedIn)
        return UserLevel::None;
    std::unique_ptr<Recordset> user = Users::findForLogin(LoginState::CurrentUser, message);
    if (!user)
        return std::nullopt;
    // No row and several rows end alike, so a name that two users share carries no level.
    if (user->RecordCount() != 1)
        return UserLevel::None;
    return user->value(Users::LevelColumn).toInt();
}

bool IsSuperAdministrator()
{
    return LoginState::LoggedIn &&
           Users::quietLevelOf(LoginState::CurrentUser) == UserLevel::SuperAdministrator;
}

bool IsCurrentUserRow(const QVariant &key)
{
    if (!LoginState::LoggedIn || key.isNull() || LoginState::CurrentUserKey.isNull())
        return false;
    bool mine = false, theirs = false;
    // Both conversions must succeed: toLongLong gives 0 for what is no number, and two such zeros
    // would compare equal.
    return key.toLongLong(&theirs) == LoginState::CurrentUserKey.toLongLong(&mine) && mine && theirs;
}
