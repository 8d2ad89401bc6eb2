/*
 * Builds the sort clause by concatenation, since a column name cannot be bound; the catalog lookup
 * gates it.
 */
#include "SortOrder.h"

#include "CatalogTables.h"

QString OrderByText(const QString &table, const SortOrder &order)
{
    const CatalogTable *known = FindCatalogTable(table);
    if (order.column.isEmpty() || !known || !known->kindOf(order.column))
        return {};
    return u" order by ["_qs + order.column + u']' + (order.descending ? u" desc"_qs : QString());
}
