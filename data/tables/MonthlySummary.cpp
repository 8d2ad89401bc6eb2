#include "MonthlySummary.h"

#include "Database.h"
#include "SalaryRecords.h"
#include "SalaryView.h"

#include <QSqlQuery>
#include <algorithm>

namespace MonthlySummary {

const QStringList &AmountColumns()
{
    using namespace SalaryColumn;
    static const QStringList columns = {
        BasicPay,         PostAllowance,    SeniorityPay, RewardTotal,           PenaltyTotal, GrossPay, Tax,
        MedicalInsurance, PensionInsurance, HousingFund,  UnemploymentInsurance, Deductions,   NetPay};
    return columns;
}

namespace {

// The grouped query: the grouping columns, the head count, then each amount column's sum.
QList<Totals> grouped(const QStringList &months, bool byMonth)
{
    if (months.isEmpty())
        return {};
    const ConnectionPtr connection = OpenConnection();
    QStringList sums;
    for (const QString &column : AmountColumns())
        sums << connection->dialect().amountSumInUnits(column);
    const QString groups = byMonth ? u"所属工资月份, 所属部门"_qs : u"所属部门"_qs;
    const QString statement = u"select "_qs + groups + u", count(distinct 员工编号), "_qs + sums.join(u", ") +
                              u" from VIEW1 where 所属工资月份 in ("_qs +
                              QStringList(months.size(), u"?"_qs).join(u", ") + u") group by "_qs + groups +
                              u" order by "_qs + groups;
    QVariantList values;
    for (const QString &month : months)
        values << month;

    // By month in the order given; within a month, in the engine's order of department names, but
    // the records without a department last on every engine (which put NULL first or last).
    QList<QList<Totals>> named(byMonth ? months.size() : 1), unnamed(named.size());
    QSqlQuery query = RunQuery(connection, statement, values);
    const int first = byMonth ? 1 : 0;
    while (query.next()) {
        Totals row;
        if (byMonth)
            row.month = query.value(0).toString();
        if (!query.value(first).isNull())
            row.department = query.value(first).toString();
        row.headCount = query.value(first + 1).toInt();
        for (int i = 0; i < AmountColumns().size(); ++i) {
            const QVariant units = query.value(first + 2 + i);
            row.sums << (units.isNull() ? std::nullopt
                                        : std::optional(Amount::fromUnits(units.toLongLong())));
        }
        // A server that compares months without regard to trailing blanks may hand one back
        // unlike any given; it goes with the first.
        const qsizetype bucket = byMonth ? std::max<qsizetype>(0, months.indexOf(row.month)) : 0;
        (row.department ? named : unnamed)[bucket] << row;
    }
    QList<Totals> rows;
    for (qsizetype bucket = 0; bucket < named.size(); ++bucket)
        rows << named[bucket] << unnamed[bucket];
    return rows;
}

} // namespace

QList<Totals> byDepartment(const QStringList &months)
{
    return grouped(months, false);
}

QList<Totals> byMonthAndDepartment(const QStringList &months)
{
    return grouped(months, true);
}

void addTo(Totals &total, const Totals &part)
{
    total.headCount += part.headCount;
    total.sums.resize(AmountColumns().size());
    for (int i = 0; i < AmountColumns().size() && i < part.sums.size(); ++i)
        if (part.sums[i])
            total.sums[i] = total.sums[i].value_or(Amount()) + *part.sums[i];
}

} // namespace MonthlySummary
