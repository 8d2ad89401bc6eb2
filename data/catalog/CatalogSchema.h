#pragma once

#include "ConnectionString.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The catalog's schema as the program knows it. Per engine, data/catalog/schema/<engine>/ holds the
// numbered migrations NNN-what.sql: 001 makes the tables of version 1, and each later one takes a
// catalog from version NNN-1 to NNN and records NNN itself. A new catalog is made by running them
// all from the first, so that there is one schema per engine and a new catalog is exactly what an
// upgraded one is. A catalog records its version in the one-row table SchemaVersion; one made before
// that table existed is version 1. Every function throws DbError with a readable description, the
// database's own words included.

// A script's statements: each ends with ";" at the end of a line, and lines starting with "--" are
// comments. A body between $$ quotes is read through, and a statement with
// a line BEGIN of its own (a trigger's or function's body) ends at a line END; instead.
QStringList ScriptStatements(const QString &script);
// Runs one statement as it stands (no values, so that every engine takes DDL); a refusal quotes its
// first line.
void ExecuteScriptStatement(QSqlDatabase &db, const QString &statement);
// Runs every statement of a script file: a resource or a file on disk.
void RunScript(QSqlDatabase &db, const QString &fileName);

// Makes the newest schema in an empty catalog by running the engine's migrations from the first,
// each checked to record its version. It opens no transaction of its own: the caller's holds them
// all where the engine allows, so that a failure leaves no half-made catalog.
void CreateCatalogSchema(QSqlDatabase &db, Engine engine);

// The newest version the program knows: the highest migration number, 1 when there is none.
int CurrentSchemaVersion();
// The version the catalog records; 1 when it has no SchemaVersion table.
int CatalogSchemaVersion(const QSqlDatabase &db);

struct SchemaMigration {
    int version;      // the version it takes the catalog to
    QString fileName; // as errors name it
    QString script;
};
// The engine's migrations, by version, the first included.
QList<SchemaMigration> SchemaMigrations(Engine engine);

struct SchemaUpgrade {
    int from;
    int to;
};
// Brings the catalog from its version to the current one, in one transaction: on any failure it is
// rolled back and the catalog stays as it was. A catalog newer than the program is refused
// unchanged; one at the current version is left alone (from == to).
SchemaUpgrade UpgradeCatalogSchema(QSqlDatabase &db, Engine engine);
// The same with the migrations given, up to `target`.
SchemaUpgrade ApplySchemaMigrations(QSqlDatabase &db, const QList<SchemaMigration> &migrations, int target);

// The program's own catalog, reached through its pooled connection as every window's work is.
int ProgramCatalogSchemaVersion();
SchemaUpgrade UpgradeProgramCatalog();
