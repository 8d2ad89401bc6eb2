#pragma once

#include "ConnectionString.h"
#include "PasswordHash.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Creates and fills a catalog from the schema scripts compiled into the data layer (CatalogSchema.h).
// Every function throws DbError with a readable description, the driver's text included, when the
// database refuses. None of them opens a transaction of its own except SetUpCatalog.

// The catalog's name on a database server.
inline const QString CatalogName = QStringLiteral("db_rlgl");

// True when the catalog already holds any of the program's tables or views.
bool CatalogHasTables(const QSqlDatabase &db);
// On a connection to a server's default database (postgres, master): creates the catalog database
// when the server has none yet. Returns whether it was created. Not for SQLite.
bool CreateCatalogDatabaseIfMissing(QSqlDatabase &server, Engine engine);
// Runs the engine's migrations from the first: the newest schema, its version recorded.
void CreateCatalogTables(QSqlDatabase &db, Engine engine);
// Adds the first super administrator "admin" (level 1) with the password in the stored hash form.
void AddSuperAdministrator(QSqlDatabase &db, const QString &password,
                           const HashLimits &limits = HashLimits::interactive());
// A small realistic data set: five departments, twenty employees, salary records of two months
// with their computed columns filled in as the salary window computes them, and a few attendance
// penalties and rewards whose totals the salary records carry.
void LoadDemoData(QSqlDatabase &db);

// Adds rows to a table through one prepared statement, each row's values bound in column order.
// Table and column names are the program's own, never input.
void InsertRows(QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows);

// The whole set-up in one transaction: tables, the super administrator and, when asked, the demo
// data. A failure leaves the catalog as empty as it was.
void SetUpCatalog(QSqlDatabase &db, Engine engine, const QString &adminPassword, bool withDemoData,
                  const HashLimits &limits = HashLimits::interactive());

// Makes the embedded catalog file `path`, with any missing folders above it, readable by its owner
// only, and sets it up as SetUpCatalog does. A file already there is used when it holds none of the
// program's tables; a failure leaves no file that was not there before.
void CreateEmbeddedCatalog(const QString &path, const QString &adminPassword, bool withDemoData,
                           const HashLimits &limits = HashLimits::interactive());

// Points the settings at the embedded catalog `catalog` (a path, relative to the settings' folder
// or whole). False when the settings file could not be written.
bool WriteEmbeddedCatalogSettings(const QString &catalog);
