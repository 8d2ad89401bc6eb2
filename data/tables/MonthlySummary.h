#pragma once

#include "Amount.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The salary records of VIEW1 totalled by department, over one month or a range of months: the
// head count and the exact total of every amount column, each in one grouped query.
namespace MonthlySummary {

// The amount columns it totals, in the order of 工资表.
const QStringList &AmountColumns();

struct Totals {
    QString month;                     // empty for totals over several months
    std::optional<QString> department; // nullopt: records whose employee is gone
    int headCount = 0;                 // employees, each counted once
    QList<std::optional<Amount>> sums; // by AmountColumns; nullopt where every value was NULL
};

// One row per department over all the months given, named departments in the engine's text order,
// the records without one last. Throws DbError.
QList<Totals> byDepartment(const QStringList &months);
// One row per month and department, months in the order given. Throws DbError.
QList<Totals> byMonthAndDepartment(const QStringList &months);

// Adds one set of totals to another as SUM does: a NULL total takes the other's value.
void addTo(Totals &total, const Totals &part);

} // namespace MonthlySummary
