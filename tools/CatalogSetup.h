#pragma once

#include "ConnectionString.h"
#include "PasswordHash.h"

#include <QSqlDatabase>
#include <QString>

// Creates and fills a catalog from the schema scripts compiled into the data layer.
// Every function throws DbError with a readable description when the database refuses.

// True when the catalog already holds any of the program's tables.
bool CatalogHasTables(QSqlDatabase &db);
// Runs the schema script of the engine: the six tables, their keys and indexes, the three views.
void CreateCatalogTables(QSqlDatabase &db, Engine engine);
// Adds the first super administrator "admin" (level 1) with the password in the stored hash form.
void AddSuperAdministrator(QSqlDatabase &db, const QString &password,
                           const HashLimits &limits = HashLimits::interactive());
// A small realistic data set: departments, about 20 employees, two months of salary, attendance
// and reward records.
void LoadDemoData(QSqlDatabase &db);
