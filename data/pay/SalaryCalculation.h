#pragma once

#include "Amount.h"
#include "PayRules.h"
#include "SalaryColumns.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The salary calculation of one salary record, apart from any window: the tax on the basic pay and
// the six derived amounts, each computed from the record's own columns.

// The income tax withheld on a basic pay under the old table: the progressive table over the pay
// less the allowance of 2000, each bound belonging to the lower step, worked out exactly and rounded
// once to cents, a half going away from zero.
Amount OldTableTax(Amount basicPay);

// A salary record's amount columns as the calculation reaches them, by column name; nullopt is NULL.
// Either may throw (std::runtime_error or a kind of it) when the column cannot be read or written.
struct SalaryRecordFields {
    std::function<std::optional<Amount>(const QString &column)> read;
    std::function<void(const QString &column, const std::optional<Amount> &value)> write;
    // Told of a result that leaves the amount's range (the step leaves its column alone); optional.
    std::function<void(const QString &column)> overflowed = {};
};

// What cumulative withholding takes from the employee's earlier salary records of the same year
// (months before the record's own), and the special additional deductions recorded for him.
struct YearToDate {
    int months = 0;                     // earlier months of the year with a record
    Amount income;                      // their 应发工资 less 惩罚总额
    Amount specialDeductions;           // their four contributions
    Amount additionalDeductions;        // the monthly special additional deductions of those months
    Amount taxWithheld;                 // their 代缴税款
    Amount currentAdditionalDeductions; // those of the record's own month
};

// Everything a record's calculation needs besides the record itself.
struct SalaryContext {
    PayRules rules = OldTableRules();
    // The employee's own contribution base in force for the month; otherwise the basic pay.
    std::optional<Amount> contributionBase;
    YearToDate yearToDate; // used under cumulative withholding only
};

// The seven steps: gross pay, tax, the four contributions, net pay (under cumulative withholding
// the contributions come before the tax, which deducts them). Each step reads the record as the
// steps before it left it; a NULL operand gives NULL, except that under the old table a tax without
// its basic pay is left as it was. A step that fails leaves its column alone, and the next step runs all the
// same. A result equal to what its column holds is not written, so that a second run on the same inputs
// writes nothing and a window that recalculates on every change comes to rest.
void CalculateSalary(const SalaryRecordFields &record, const SalaryContext &context = {});
