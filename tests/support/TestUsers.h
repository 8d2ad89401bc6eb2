#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TestCatalog;

// The rows of tblUser as the tests arrange and read them.

// A row of tblUser whose UserID and UserLevel are both `level`; the password is hashed with the cheap
// test limits unless it is to stay clear text, as an earlier version left it.
void AddUser(const TestCatalog &catalog, const QString &name, const QString &password, int level,
             bool clearText = false);
// The stored password of the only user of that name.
QVariant StoredPassword(const TestCatalog &catalog, const QString &name);
// The user names of the table, sorted.
QStringList StoredUserNames(const TestCatalog &catalog);

// From now on the table refuses every statement of that kind ("INSERT", "UPDATE" or "DELETE"), as a
// server rule would.
void RefuseWrites(const TestCatalog &catalog, const QString &statementKind);
