/*
 * Builds the history list's query from whichever filter fields are filled in, and writes a
 * restore's own history row. Reading goes through SelectLargeRecordset, while the restore row goes
 * to the database the caller passes in.
 */
#include "ChangeHistory.h"

#include "DatabaseOperations.h"

namespace ChangeHistory {

const QStringList &RecordedTables()
{
    static const QStringList tables = {u"工资表"_qs, u"员工考勤表"_qs, u"员工奖励表"_qs, u"员工基本信息表"_qs,
                                       u"部门表"_qs, u"tblUser"_qs,    u"月份结账"_qs};
    return tables;
}

const QStringList &NamedTables()
{
    static const QStringList names = RecordedTables() + QStringList{WholeCatalog};
    return names;
}

std::unique_ptr<Recordset> changes(const Filter &filter, QString &message)
{
    QStringList conditions;
    QVariantList values;
    // Conditions and values grow in step, so the nth value belongs to the nth placeholder. A month
    // and a user alone give "where 所属工资月份 = ? and 用户 = ? ", with the month bound first.
    for (const auto &[column, value] : {std::pair{TableColumn, filter.table},
                                        {MonthColumn, filter.month},
                                        {EmployeeColumn, filter.employee},
                                        {UserColumn, filter.user}}) {
        if (value.isEmpty())
            continue;
        conditions << column + u" = ?"_qs;
        values << value;
    }
    const QString where =
        conditions.isEmpty() ? QString() : u"where "_qs + conditions.join(u" and "_qs) + u' ';
    return SelectLargeRecordset(u"select * from 修改记录 "_qs + where + u"order by ID desc"_qs, values,
                                message);
}

void recordRestore(const QSqlDatabase &db, const Dialect &dialect, const QString &user, const QString &copy,
                   const QString &kept)
{
    // An empty user goes in as NULL, not as empty text.
    RunQueryOn(db, dialect, u"insert into 修改记录 (用户, 表名, 操作, 新值) values (?, ?, '恢复', ?)"_qs,
               {user.isEmpty() ? QVariant() : QVariant(user), WholeCatalog,
                u"从 %1 恢复；原来的数据库保存为 %2"_qs.arg(copy, kept)});
}

} // namespace ChangeHistory
