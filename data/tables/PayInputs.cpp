/*
 * Reads and checks two inputs of pay, the contribution bases and the additional deductions, and
 * keeps the count of changes to what pay is calculated from. Each load gathers its rows by
 * employee through inputRows; inForce and forMonth then work on one employee's list without the
 * database. Recordsets opened for editing raise the count when a row is saved or rows are removed,
 * so whoever keeps loaded lists can tell that they are out of date. The rowRefusal checks only
 * return a text and write nothing.
 */
#include "PayInputs.h"

#include "DatabaseOperations.h"
#include "PayRules.h"

#include <QSqlQuery>
#include <atomic>

namespace {

// Atomic, so that changes noted on several threads are each counted. Its size means nothing by
// itself: a reader compares it with the count it kept.
std::atomic<quint64> payLookupsGeneration{0};

// A change saved or deleted through the grid of an employee's bases or deductions.
std::unique_ptr<Recordset> notingChanges(std::unique_ptr<Recordset> rows)
{
    // A failed query's nullptr passes straight through, with the message already set for the
    // caller.
    if (rows) {
        // The lambdas capture nothing and the connections belong to the recordset, so they hold
        // after it is handed to the caller and end with it.
        QObject::connect(rows.get(), &Recordset::rowSaved, [] { NotePayLookupsChanged(); });
        QObject::connect(rows.get(), &Recordset::rowsRemoved, [] { NotePayLookupsChanged(); });
    }
    return rows;
}

// Every row of a table of the employees' pay inputs, or one employee's, in month order.
QSqlQuery inputRows(const ConnectionPtr &connection, const QString &columns, const QString &table,
                    const QString &monthColumn, const QString &employee)
{
    // The employee number is always column 0, so the caller's own columns start at 1. The order by
    // month within an employee is what inForce relies on.
    const QString statement = u"SELECT 员工编号, "_qs + columns + u" FROM ["_qs + table + u"]"_qs +
                              (employee.isEmpty() ? QString() : u" WHERE 员工编号 = ?"_qs) +
                              u" ORDER BY 员工编号, "_qs + monthColumn;
    return RunQuery(connection, statement, employee.isEmpty() ? QVariantList() : QVariantList{employee});
}

// A field of a row about to be written, as it stands (pending change included); NULL for a column the
// recordset does not have.
QVariant fieldOf(const Recordset &rows, int row, const QString &column)
{
    return rows.valueAt(row, rows.fieldIndex(column));
}

} // namespace

quint64 PayLookupsGeneration()
{
    return payLookupsGeneration.load();
}

void NotePayLookupsChanged()
{
    ++payLookupsGeneration;
}

namespace ContributionBases {

std::unique_ptr<Recordset> openForEmployee(const QString &employee, QString &message)
{
    return notingChanges(SelectRecordset(
        u"select * from 员工缴费基数 where 员工编号 = ? order by 生效月份"_qs, {employee}, message));
}

QHash<QString, QList<Base>> load(const ConnectionPtr &connection, const QString &employee)
{
    QHash<QString, QList<Base>> bases;
    QSqlQuery rows = inputRows(connection, u"生效月份, 缴费基数"_qs, Table, MonthColumn, employee);
    while (rows.next()) {
        const std::optional<Amount> base = Amount::fromVariant(rows.value(2));
        // A row without a month or a readable amount is left out, so it cannot hide an earlier
        // base that is still in force.
        if (base && !rows.value(1).isNull())
            bases[rows.value(0).toString()].append({rows.value(1).toString(), *base});
    }
    return bases;
}

std::optional<Amount> inForce(const QList<Base> &bases, const QString &month)
{
    std::optional<Amount> found;
    // Each match replaces the one before, so the list must be in month order. With bases from
    // 2025-07 and 2026-01, 2025-12 takes the first, 2026-03 the second, and 2025-06 has none.
    for (const Base &b : bases)
        if (b.month <= month)
            found = b.base;
    return found;
}

QString rowRefusal(const QVariant &month, const QVariant &base)
{
    if (!IsSalaryMonth(FieldText(month)))
        return MonthFormRefusal(MonthColumn);
    const std::optional<Amount> amount = Amount::fromVariant(base);
    // Zero is refused here, whereas a deduction's monthly amount may be zero.
    if (!amount || *amount <= Amount())
        return u"“%1”必须是大于 0 的金额。"_qs.arg(BaseColumn);
    return {};
}

QString rowRefusal(const Recordset &rows, int row)
{
    return rowRefusal(fieldOf(rows, row, MonthColumn), fieldOf(rows, row, BaseColumn));
}

} // namespace ContributionBases

namespace AdditionalDeductions {

std::unique_ptr<Recordset> openForEmployee(const QString &employee, QString &message)
{
    return notingChanges(SelectRecordset(
        u"select * from 专项附加扣除 where 员工编号 = ? order by 起始月份"_qs, {employee}, message));
}

QHash<QString, QList<Deduction>> load(const ConnectionPtr &connection, const QString &employee)
{
    QHash<QString, QList<Deduction>> deductions;
    QSqlQuery rows =
        inputRows(connection, u"起始月份, 终止月份, 月扣除额"_qs, Table, FirstMonthColumn, employee);
    while (rows.next()) {
        const std::optional<Amount> monthly = Amount::fromVariant(rows.value(3));
        const QString first = rows.value(1).toString();
        // A NULL last month becomes empty text here, which forMonth reads as still running.
        if (monthly && !first.isEmpty())
            deductions[rows.value(0).toString()].append({first, rows.value(2).toString(), *monthly});
    }
    return deductions;
}

Amount forMonth(const QList<Deduction> &deductions, const QString &month)
{
    Amount sum;
    // Both end months count, and overlapping rows add up. With 1000 from 2026-01 to 2026-03 and
    // 2000 from 2026-02 with no last month, 2026-03 gives 3000 and 2026-04 gives 2000.
    for (const Deduction &d : deductions)
        if (d.firstMonth <= month && (d.lastMonth.isEmpty() || month <= d.lastMonth))
            sum += d.monthly;
    return sum;
}

QString rowRefusal(const QVariant &item, const QVariant &monthly, const QVariant &firstMonth,
                   const QVariant &lastMonth)
{
    if (!Items.contains(FieldText(item)))
        return u"“%1”必须是以下之一：%2。"_qs.arg(ItemColumn, Items.join(u'、'));
    const std::optional<Amount> amount = Amount::fromVariant(monthly);
    if (!amount || *amount < Amount())
        return u"“%1”必须是不小于 0 的金额。"_qs.arg(AmountColumn);
    const QString first = FieldText(firstMonth);
    if (!IsSalaryMonth(first))
        return MonthFormRefusal(FirstMonthColumn);
    const QString last = FieldText(lastMonth);
    // Empty text sorts before every month, so without this return a deduction still running would
    // be refused below.
    if (last.isEmpty())
        return {};
    if (!IsSalaryMonth(last))
        return MonthFormRefusal(LastMonthColumn, true);
    // Months of the one form compare as text in time order.
    if (last < first)
        return u"“%1”不能早于“%2”。"_qs.arg(LastMonthColumn, FirstMonthColumn);
    // A last month equal to the first passes: the deduction then counts for that one month.
    return {};
}

QString rowRefusal(const Recordset &rows, int row)
{
    return rowRefusal(fieldOf(rows, row, ItemColumn), fieldOf(rows, row, AmountColumn),
                      fieldOf(rows, row, FirstMonthColumn), fieldOf(rows, row, LastMonthColumn));
}

} // namespace AdditionalDeductions
