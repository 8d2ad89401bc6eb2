/*
 * Queries the department table in two ways: the ordered list reports a failed query through its
 * message, while the other functions throw. Names and codes to match are bound as parameters, not
 * joined into the SQL.
 */
#include "Departments.h"

#include "DatabaseOperations.h"

#include <QSqlQuery>

namespace Departments {

std::unique_ptr<Recordset> inCodeOrder(QString &message)
{
    return SelectRecordset(u"select * from 部门表 order by 部门编号"_qs, {}, message);
}

QStringList names()
{
    return names(OpenConnection());
}

QStringList names(const ConnectionPtr &connection)
{
    QSqlQuery rows = RunQuery(connection, u"select 部门名称 from 部门表 order by 部门编号"_qs, {});
    QStringList found;
    // Rows with a NULL name are skipped, and a repeated name keeps its first place: A, B, A in
    // code order gives A, B.
    while (rows.next())
        if (!rows.value(0).isNull() && !found.contains(rows.value(0).toString()))
            found << rows.value(0).toString();
    return found;
}

std::unique_ptr<Recordset> openByName(const QVariant &name)
{
    return Recordset::open(OpenConnection(), u"select * from 部门表 where 部门名称 = ?"_qs, {name});
}

std::unique_ptr<Recordset> openByCode(const QString &code)
{
    return Recordset::open(OpenConnection(), u"select * from 部门表 where 部门编号 = ?"_qs, {code});
}

std::unique_ptr<Recordset> openForAdding()
{
    return Recordset::open(OpenConnection(), u"select * from 部门表"_qs, {});
}

void deleteByName(const QVariant &name)
{
    RunQuery(OpenConnection(), u"delete from 部门表 where 部门名称 = ?"_qs, {name});
}

} // namespace Departments
