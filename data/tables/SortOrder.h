#pragma once

#include <QString>

// The order a read-only list is shown in when the user clicked a column's header: the rows are read
// again in that order by the database, never sorted in memory.
struct SortOrder {
    QString column; // empty: the list's own order
    bool descending = false;
};

// " order by [column]" (with " desc") for a column the table or view has; empty text for no order
// or for a column it does not have, which the statement must not name.
QString OrderByText(const QString &table, const SortOrder &order);
