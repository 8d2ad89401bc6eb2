#pragma once

#include "Amount.h"
#include "Database.h"
#include "Recordset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// How many times this program has changed what pay is calculated from besides the salary records
// themselves: the rule sets, the contribution bases, the additional deductions and the month
// closings. A window that keeps them read reads them again once the count has moved on.
quint64 PayLookupsGeneration();
void NotePayLookupsChanged();

// 员工缴费基数: an employee's own contribution base, in force from its month.
namespace ContributionBases {

inline const QString Table = QStringLiteral("员工缴费基数");
inline const QString EmployeeColumn = QStringLiteral("员工编号");
inline const QString MonthColumn = QStringLiteral("生效月份");
inline const QString BaseColumn = QStringLiteral("缴费基数");

// One employee's rows, for the grid that keeps them (SelectRecordset: nullptr after a failure).
std::unique_ptr<Recordset> openForEmployee(const QString &employee, QString &message);

struct Base {
    QString month;
    Amount base;
};
// The complete rows of one employee, or of every employee for an empty one, by employee in month
// order. Throws DbError.
QHash<QString, QList<Base>> load(const ConnectionPtr &connection, const QString &employee = {});
// The base in force for a month: the last from that month or before.
std::optional<Amount> inForce(const QList<Base> &bases, const QString &month);

// Why a row may not be written, naming the first field at fault in column order, or empty: the
// month yyyy-MM, the base an amount above 0. The values as a recordset holds them.
QString rowRefusal(const QVariant &month, const QVariant &base);
// The same for a row of a recordset over the table, pending change included: its RowCheck.
QString rowRefusal(const Recordset &rows, int row);

} // namespace ContributionBases

// 专项附加扣除: the special additional deductions of cumulative withholding, a monthly amount of one
// item from its first month to its last (an empty last month: still running).
namespace AdditionalDeductions {

inline const QString Table = QStringLiteral("专项附加扣除");
inline const QString EmployeeColumn = QStringLiteral("员工编号");
inline const QString ItemColumn = QStringLiteral("扣除项目");
inline const QString AmountColumn = QStringLiteral("月扣除额");
inline const QString FirstMonthColumn = QStringLiteral("起始月份");
inline const QString LastMonthColumn = QStringLiteral("终止月份");
// The items the law knows.
inline const QStringList Items = {u"子女教育"_qs,     u"3岁以下婴幼儿照护"_qs, u"继续教育"_qs,
                                  u"住房贷款利息"_qs, u"住房租金"_qs,          u"赡养老人"_qs};

std::unique_ptr<Recordset> openForEmployee(const QString &employee, QString &message);

struct Deduction {
    QString firstMonth, lastMonth;
    Amount monthly;
};
// As ContributionBases::load; rows without an amount or a first month count for nothing.
QHash<QString, QList<Deduction>> load(const ConnectionPtr &connection, const QString &employee = {});
// The sum of the monthly amounts recorded for a month.
Amount forMonth(const QList<Deduction> &deductions, const QString &month);

// Why a row may not be written, naming the first field at fault in column order, or empty: one of
// Items, a monthly amount of at least 0, a first month yyyy-MM, and a last month empty or yyyy-MM
// and not before the first.
QString rowRefusal(const QVariant &item, const QVariant &monthly, const QVariant &firstMonth,
                   const QVariant &lastMonth);
QString rowRefusal(const Recordset &rows, int row);

} // namespace AdditionalDeductions
