#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the program knows of the catalog's tables and views beyond what a driver reports: the key a
// recordset finds its rows by, and the kind of every column (SQLite, for one, reports a date
// column as text). Names compare without regard to letter case, as the catalog's identifiers do.

enum class ColumnKind { Text, Integer, Amount, Date };

struct CatalogColumn {
    QString name;
    ColumnKind kind;
};

struct CatalogTable {
    QString name;
    QString key;       // the column a row is found by; empty for a view
    bool generatedKey; // the database fills the key of a new row
    QList<CatalogColumn> columns;
    QString rowKey = {}; // a view's column that tells its rows apart, by which it is paged; empty when none

    bool isView() const { return key.isEmpty(); }
    std::optional<ColumnKind> kindOf(const QString &column) const;
};

// The table or view of that name, or nullptr.
const CatalogTable *FindCatalogTable(const QString &name);
// The column's name as the catalog spells it ("ID" for PostgreSQL's folded "id"); the name itself
// when no table knows it.
QString CanonicalColumnName(const QString &name);
