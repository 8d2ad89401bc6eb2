#pragma once

// What a recordset's statement tells: whether its rows can be known by a key, the order that gives
// each row one place, and the kinds and values of the columns it reads.
#include "CatalogTables.h"

#include <QList>
#include <QSqlField>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

// "select * from T" with an optional where or order by: the one shape whose rows can be known by
// their key. A join or a column list is read whole, and read-only.
struct StatementShape {
    QString table;
    QString tail; // the where and order by, as written
};
std::optional<StatementShape> ShapeOf(const QString &statement);

// The where and order by with the key last in the order, so that every row has one place: the
// statement's own order first, and the key among rows it does not tell apart.
QString OrderedTail(const QString &tail, const QString &key);

// A column's kind from its value type, for a column the catalog does not know.
ColumnKind KindOfField(const QSqlField &field);

// The values of the query's current row.
QList<QVariant> RowValues(const QSqlQuery &query, int columns);
