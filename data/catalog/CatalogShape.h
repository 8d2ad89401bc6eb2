#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What an embedded catalog is made of, object by object, so that a catalog from elsewhere (a copy to
// restore) can be held against what the program's own scripts make: a trigger dropped or added, a
// table or view more or less, columns or a statement changed.

// The objects of the SQLite database open on `db`, by kind and name ("触发器 history_salary_update"):
// a table's or view's columns with their types, defaults and keys in order; a trigger's, view's or
// index's statement. SQLite's own objects are left out. Throws DbError.
QMap<QString, QString> SqliteSchemaObjects(const QSqlDatabase &db);

// The objects of a new catalog of the current version, built by the program's migrations in a
// scratch database in memory. Throws DbError.
QMap<QString, QString> ProgramSqliteSchemaObjects();

// How `found` differs from `reference`, one text per object: "缺少触发器 x", "多出表 y",
// "视图 z 与本程序的不同". Empty when they are the same.
QStringList SchemaDifferences(const QMap<QString, QString> &found, const QMap<QString, QString> &reference);
