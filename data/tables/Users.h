#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// tblUser: the system users who may log in. Names compare without regard to letter case, on every
// engine, as the catalog's text comparison does.
namespace Users {

inline const QString Table = QStringLiteral("tblUser");
inline const QString NameColumn = QStringLiteral("UserName");
// The user grid binds the column as "PassWord"; the catalog's names ignore letter case.
inline const QString PasswordColumn = QStringLiteral("Password");
inline const QString GridPasswordColumn = QStringLiteral("PassWord");
inline const QString IdColumn = QStringLiteral("UserID");
inline const QString LevelColumn = QStringLiteral("UserLevel");
// The row's key, which the database gives each new user.
inline const QString KeyColumn = QStringLiteral("ID");

// Each opens its rows through SelectRecordset (ExecuteSQL where said), with its messages: nullptr
// when the query failed (`message` says why) or the connection did (its box has been shown).

// What the user grid shows, and holds, in place of every stored password.
inline const QString PasswordMask = QStringLiteral("******");

// Every user, for the user grid, which adds, deletes and sets passwords through it. The stored
// passwords (hashes, or clear text an earlier version left) never reach the grid: the password
// column is write-only and holds PasswordMask; a password set through it is written as it is.
std::unique_ptr<Recordset> all(QString &message);
// The rows of one user name, as the login looks them up (the level of the logged-in user too).
std::unique_ptr<Recordset> findForLogin(const QString &name, QString &message);
// Whether a user of that name is stored, by the comparison the login's lookup uses, so that a name
// is refused exactly when the login could confuse it with another. std::nullopt when the lookup
// failed (`message` says why, or stays empty after a failed connection, whose box has been shown).
std::optional<bool> nameTaken(const QString &name, QString &message);
// The rows of one user name, as the user administration checks a delete.
std::unique_ptr<Recordset> findByName(const QString &name, QString &message);
// Every super administrator (level 1).
std::unique_ptr<Recordset> superAdministrators(QString &message);
// The rows of the logged-in user, whose password the change-password window checks and writes;
// through ExecuteSQL.
std::unique_ptr<Recordset> findForPasswordChange(const QString &name, QString &message);

// The stored level of the only user of that name, asked without a box of its own: std::nullopt
// when there is not exactly one, or on any failure, the connection's included. For what a window
// shows or hides of itself as it opens, where a failure is told by what it does next.
std::optional<int> quietLevelOf(const QString &name);

// Whether a stored level is one a user can hold (1 to 3). Every such user works with the salary
// records in the program's windows, so each may also read them from the command line.
bool levelReadsSalaries(const QVariant &level);

} // namespace Users
