#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the program knows of the catalog's tables and views beyond what a driver reports: the key a
// recordset finds its rows by, the kind of every column (SQLite, for one, reports a date column as
// text), and the width of the text columns that have one (SQLite does not keep to it). Names compare without
// regard to letter case, as the catalog's identifiers do.

enum class ColumnKind { Text, Integer, Amount, Date };

struct CatalogColumn {
    QString name;
    ColumnKind kind;
    // The most characters (UTF-16 units) a text column takes on every engine; 0 for no limit.
    int width = 0;
};

struct CatalogTable {
    QString name;
    QString key;       // the column a row is found by; empty for a view
    bool generatedKey; // the database fills the key of a new row
    QList<CatalogColumn> columns;
    QString rowKey = {}; // a view's column that tells its rows apart, by which it is paged; empty when none

    bool isView() const { return key.isEmpty(); }
    const CatalogColumn *column(const QString &name) const;
    std::optional<ColumnKind> kindOf(const QString &column) const;
};

// The table or view of that name, or nullptr.
const CatalogTable *FindCatalogTable(const QString &name);
// The column's name as the catalog spells it ("ID" for PostgreSQL's folded "id"); the name itself
// when no table knows it.
QString CanonicalColumnName(const QString &name);
