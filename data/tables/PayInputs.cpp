#include "PayInputs.h"

#include "DatabaseOperations.h"

#include <QSqlQuery>

namespace {

// Every row of a table of the employees' pay inputs, or one employee's, in month order.
QSqlQuery inputRows(const ConnectionPtr &connection, const QString &columns, const QString &table,
                    const QString &monthColumn, const QString &employee)
{
    const QString statement = u"SELECT 员工编号, "_qs + columns + u" FROM ["_qs + table + u"]"_qs +
                              (employee.isEmpty() ? QString() : u" WHERE 员工编号 = ?"_qs) +
                              u" ORDER BY 员工编号, "_qs + monthColumn;
    return RunQuery(connection, statement, employee.isEmpty() ? QVariantList() : QVariantList{employee});
}

} // namespace

namespace ContributionBases {

std::unique_ptr<Recordset> openForEmployee(const QString &employee, QString &message)
{
    return SelectRecordset(u"select * from 员工缴费基数 where 员工编号 = ? order by 生效月份"_qs, {employee},
                           message);
}

QHash<QString, QList<Base>> load(const ConnectionPtr &connection, const QString &employee)
{
    QHash<QString, QList<Base>> bases;
    QSqlQuery rows = inputRows(connection, u"生效月份, 缴费基数"_qs, Table, MonthColumn, employee);
    while (rows.next()) {
        const std::optional<Amount> base = Amount::fromVariant(rows.value(2));
        if (base && !rows.value(1).isNull())
            bases[rows.value(0).toString()].append({rows.value(1).toString(), *base});
    }
    return bases;
}

std::optional<Amount> inForce(const QList<Base> &bases, const QString &month)
{
    std::optional<Amount> found;
    for (const Base &b : bases)
        if (b.month <= month)
            found = b.base;
    return found;
}

} // namespace ContributionBases

namespace AdditionalDeductions {

std::unique_ptr<Recordset> openForEmployee(const QString &employee, QString &message)
{
    return SelectRecordset(u"select * from 专项附加扣除 where 员工编号 = ? order by 起始月份"_qs, {employee},
                           message);
}

QHash<QString, QList<Deduction>> load(const ConnectionPtr &connection, const QString &employee)
{
    QHash<QString, QList<Deduction>> deductions;
    QSqlQuery rows =
        inputRows(connection, u"起始月份, 终止月份, 月扣除额"_qs, Table, FirstMonthColumn, employee);
    while (rows.next()) {
        const std::optional<Amount> monthly = Amount::fromVariant(rows.value(3));
        const QString first = rows.value(1).toString();
        if (monthly && !first.isEmpty())
            deductions[rows.value(0).toString()].append({first, rows.value(2).toString(), *monthly});
    }
    return deductions;
}

Amount forMonth(const QList<Deduction> &deductions, const QString &month)
{
    Amount sum;
    for (const Deduction &d : deductions)
        if (d.firstMonth <= month && (d.lastMonth.isEmpty() || month <= d.lastMonth))
            sum += d.monthly;
    return sum;
}

} // namespace AdditionalDeductions
