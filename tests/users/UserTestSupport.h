#pragma once

#include "OpenWindows.h"

#include <QString>
#include <QTemporaryDir>

class TestCatalog;
class frmMain;

// A row of tblUser; the password is hashed with the cheap test limits unless it is to stay clear
// text, as an earlier version left it.
void AddUser(const TestCatalog &catalog, const QString &name, const QString &password, int level,
             bool clearText = false);
// The stored password of the only user of that name.
QVariant StoredPassword(const TestCatalog &catalog, const QString &name);
// The user names of the table, in no particular order.
QStringList StoredUserNames(const TestCatalog &catalog);

// From now on the table refuses every statement of that kind ("INSERT", "UPDATE" or "DELETE"), as a
// server rule would.
void RefuseWrites(const TestCatalog &catalog, const QString &statementKind);

// The state a login leaves behind, the key of the row it matched included; an empty name logs out.
void LogInAs(const QString &name);

// The main window, shown, with the two windows on their menu entries "menu_jia" and "menu_modify"; its
// position goes to `settings`.
frmMain *OpenMainWindow(const QTemporaryDir &settings);
