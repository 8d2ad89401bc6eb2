#include "SalaryView.h"

#include "CatalogTables.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "SalaryMonths.h"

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
    const Dialect::Like like = connection->dialect().likeCondition(column, u'%' + text + u'%');
    return SelectLargeRecordset(u"select * from VIEW1 where "_qs + like.condition + OrderByText(View, order),
                                {like.parameter}, message);
}

QStringList months()
{
    QSqlQuery rows = RunQuery(
        OpenConnection(), u"select distinct 所属工资月份 from VIEW1 where 所属工资月份 is not null"_qs, {});
    QStringList found;
    while (rows.next())
        found << rows.value(0).toString();
    return SortedSalaryMonths(found);
}

namespace {

// "where 所属工资月份 in (?, ?) and 所属部门 = ?" and its values.
QString monthCondition(const QStringList &months, const std::optional<QString> &department,
                       QVariantList &values)
{
    for (const QString &month : months)
        values << month;
    QString condition =
        u" where 所属工资月份 in ("_qs + QStringList(months.size(), u"?"_qs).join(u", ") + u')';
    if (department) {
        condition += u" and 所属部门 = ?"_qs;
        values << *department;
    }
    return condition;
}

} // namespace

MonthRecords::MonthRecords(const QStringList &months, const std::optional<QString> &department,
                           const QStringList &columns)
{
    const CatalogTable *view = FindCatalogTable(View);
    for (const QString &column : columns)
        if (!view->kindOf(column))
            throw DbError(QStringLiteral("VIEW1 没有列 %1。").arg(column));
    if (months.isEmpty())
        return;
    QVariantList values;
    const QString condition = monthCondition(months, department, values);
    // A connection of its own, read front to back once: its small cache keeps a walk of many
    // records as light as one of few, and leaves the pooled connections' caches as they were.
    m_connection = OpenPrivateConnection(ProgramConnectionParams());
    QSqlDatabase db = m_connection->database();
    m_connection->dialect().prepareSequentialRead(db);
    {
        QSqlQuery count = RunQuery(m_connection, u"select count(*) from VIEW1"_qs + condition, values);
        m_count = count.next() ? count.value(0).toInt() : 0;
    }
    m_rows.emplace(RunQuery(m_connection,
                            u"select "_qs + columns.join(u", ") + u" from VIEW1"_qs + condition +
                                u" order by 所属工资月份, 员工编号, ID"_qs,
                            values));
}

bool MonthRecords::next()
{
    return m_rows && m_rows->next();
}

} // namespace SalaryView
