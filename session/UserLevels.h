#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The user levels: the names the user administration shows and the numbers tblUser stores.
namespace UserLevel {
constexpr int None = 0; // no valid level
constexpr int SuperAdministrator = 1;
constexpr int Administrator = 2;
constexpr int OrdinaryUser = 3;
} // namespace UserLevel

// The level a name stands for, compared exactly: "超级管理员" 1, "管理员" 2, "普通用户" 3, anything
// else UserLevel::None.
int LevelOfName(const QString &name);

// The logged-in user's level as tblUser holds it now; UserLevel::None when nobody is logged in or
// his name is not exactly one row (as the login requires). std::nullopt when the lookup failed:
// `message` then tells why, or stays empty after a failed connection, whose box has been shown.
std::optional<int> LevelOfCurrentUser(QString &message);

// Whether the logged-in user is a super administrator now; false when the lookup failed too, which
// shows no box: for what a window shows of itself, and a check that a refusal follows.
bool IsSuperAdministrator();

// Whether a row of tblUser, by its key, is the one the login matched. Names are not compared: two
// names the database tells apart may look alike to any other comparison. A NULL key is nobody's.
bool IsCurrentUserRow(const QVariant &key);
