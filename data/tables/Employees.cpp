/*
 * Searches, opens and looks up employee rows. The search builds its SQL from a checked column name
 * and the dialect's own pattern condition, while the other functions use fixed statements.
 */
#include "Employees.h"

#include "DatabaseOperations.h"
#include "DbError.h"

namespace Employees {

std::unique_ptr<Recordset> search(const QString &column, const QString &pattern, const SortOrder &order)
{
    // The column name becomes part of the SQL text, where no parameter can stand, so a name
    // outside the fixed list ends the search before a connection is opened.
    if (!SearchColumns.contains(column))
        return nullptr;
    ConnectionPtr connection;
    if (!ConnectDatabase(connection))
        return nullptr;
    // The column is one of the fixed names above; the pattern goes in as a parameter.
    const Dialect::Like like = connection->dialect().likeCondition(column, pattern);
    // When OrderByText yields nothing, rows come in employee id order.
    const QString ordered = OrderByText(Table, order);
    const QString statement = u"select * from 员工基本信息表 where "_qs + like.condition +
                              (ordered.isEmpty() ? u" order by 员工ID"_qs : ordered);
    try {
        return Recordset::open(std::move(connection), statement, {like.parameter},
                               Recordset::Reading::InBackground);
    } catch (const DbError &) {
        // The caller gets the same nullptr here as for an unknown column or a failed connection,
        // without the error's text.
        return nullptr;
    }
}

std::unique_ptr<Recordset> openForAdding(QString &message)
{
    return SelectRecordset(u" select * from 员工基本信息表 "_qs, {}, message);
}

std::unique_ptr<Recordset> findById(const QString &id, QString &message)
{
    return SelectRecordset(u"select * from 员工基本信息表 where 员工ID = ?"_qs, {id}, message);
}

std::unique_ptr<Recordset> names(QString &message)
{
    return SelectRecordset(u"Select 姓名 From 员工基本信息表"_qs, {}, message);
}

QString idOfName(const QString &name)
{
    return LookupField(IdColumn, Table, NameColumn + u" = ?"_qs, {name});
}

} // namespace Employees
