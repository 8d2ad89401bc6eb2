/*
 * Reads and writes the one bank account row kept per employee id, and builds the bank's transfer
 * list from salary rows. The list takes its accounts straight from a join, not through ofEmployee,
 * so one query serves every line. Values reach the SQL as parameters, in the order of the question
 * marks.
 */
#include "BankAccounts.h"

#include "Database.h"

#include <QSqlQuery>

namespace BankAccounts {

std::optional<Account> ofEmployee(const QString &employeeId)
{
    QSqlQuery row = RunQuery(
        OpenConnection(), u"select 开户银行, 银行账号 from 员工银行账户表 where 员工ID = ?"_qs, {employeeId});
    if (!row.next())
        return std::nullopt;
    return Account{row.value(0).toString(), row.value(1).toString()};
}

void save(const QString &employeeId, const Account &account)
{
    const ConnectionPtr connection = OpenConnection();
    QSqlQuery update =
        RunQuery(connection, u"update 员工银行账户表 set 开户银行 = ?, 银行账号 = ? where 员工ID = ?"_qs,
                 {account.bank, account.number, employeeId});
    // The update counts the rows it matched, even when their values stay the same, so zero means
    // the employee has no row yet and one is inserted.
    if (update.numRowsAffected() == 0)
        RunQuery(connection, u"insert into 员工银行账户表 (员工ID, 开户银行, 银行账号) values (?, ?, ?)"_qs,
                 {employeeId, account.bank, account.number});
}

void remove(const QString &employeeId)
{
    RunQuery(OpenConnection(), u"delete from 员工银行账户表 where 员工ID = ?"_qs, {employeeId});
}

} // namespace BankAccounts

namespace BankList {

QList<Line> forMonths(const QStringList &months, const std::optional<QString> &department)
{
    // Without this, no months would give "in ()", which PostgreSQL and SQL Server reject.
    if (months.isEmpty())
        return {};
    QVariantList values;
    for (const QString &month : months)
        values << month;
    // The left joins keep a salary record whose employee or account row is missing. Two months and
    // a department give "in (?, ?) and v.所属部门 = ?", so the department must be bound last.
    QString statement =
        u"select v.员工编号, v.员工姓名, e.身份证号, v.所属部门, a.开户银行, a.银行账号, v.实发工资 "
        u"from VIEW1 v left join 员工基本信息表 e on e.员工ID = v.员工编号 "
        u"left join 员工银行账户表 a on a.员工ID = v.员工编号 where v.所属工资月份 in ("_qs +
        QStringList(months.size(), u"?"_qs).join(u", ") + u')';
    if (department) {
        statement += u" and v.所属部门 = ?"_qs;
        values << *department;
    }
    // Engines differ on where NULL sorts; the case puts records without a department last on each
    // of them.
    statement +=
        u" order by case when v.所属部门 is null then 1 else 0 end, v.所属部门, v.员工编号, v.所属工资月份, v.ID"_qs;

    QList<Line> lines;
    QSqlQuery rows = RunQuery(OpenConnection(), statement, values);
    while (rows.next()) {
        Line line{rows.value(0).toString(),
                  rows.value(1).toString(),
                  rows.value(2).toString(),
                  rows.value(3).toString(),
                  std::nullopt,
                  Amount::fromVariant(rows.value(6))};
        // An account row with both columns empty is no account.
        if (!rows.value(4).isNull() || !rows.value(5).isNull())
            line.account = BankAccounts::Account{rows.value(4).toString(), rows.value(5).toString()};
        lines << line;
    }
    return lines;
}

} // namespace BankList
