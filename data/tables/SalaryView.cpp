#include "SalaryView.h"

#include "DatabaseOperations.h"

namespace SalaryView {

std::unique_ptr<Recordset> all(QString &message, const SortOrder &order)
{
    return SelectLargeRecordset(u"select * from VIEW1 "_qs + OrderByText(View, order), {}, message);
}

std::unique_ptr<Recordset> search(const QString &column, const QString &text, QString &message,
                                  const SortOrder &order)
{
    if (!SearchColumns.contains(column))
        return nullptr;
    // The engine's LIKE with SQL Server's case rule; the query gets the same connection back from
    // the pool.
    ConnectionPtr connection;
    if (!ConnectDatabase(connection))
        return nullptr;
    return SelectLargeRecordset(u"select * from VIEW1 where "_qs +
                                    connection->dialect().likeCondition(column) + OrderByText(View, order),
                                {u'%' + text + u'%'}, message);
}

} // namespace SalaryView
