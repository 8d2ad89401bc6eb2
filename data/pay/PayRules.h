#pragma once

#include "Amount.h"

#include <QList>
#include <QString>
#include <optional>

// The payroll rules of a month: how the tax is worked out, the contribution rates and base, and
// what is rounded. A rule set holds from its month (yyyy-MM) until the next one; a month before
// every rule set, or a catalog without any, gets OldTableRules(), which is exactly the calculation
// the program has always made.

enum class TaxMethod {
    OldTable,              // 旧税表: the monthly table on the basic pay less the monthly deduction
    CumulativeWithholding, // 累计预扣: the year's cumulative income against the annual table
};
QString TaxMethodName(TaxMethod method);
std::optional<TaxMethod> TaxMethodFromName(const QString &name);

// One row of a tax table: up to `upTo` of taxable pay (inclusive; none for the top row) the tax is
// taxable × rate − quick deduction.
struct TaxBracket {
    std::optional<Amount> upTo;
    Amount rate; // a fraction: 0.03 for 3%
    Amount quickDeduction;

    bool operator==(const TaxBracket &) const = default;
};

enum class Rounding {
    None,  // 不取整: the amount column's four places
    ToFen, // 取到分: two places, a half away from zero
};
QString RoundingName(Rounding rounding);
std::optional<Rounding> RoundingFromName(const QString &name);

struct PayRules {
    QString effectiveMonth; // yyyy-MM; empty for the built-in rules
    TaxMethod method = TaxMethod::OldTable;
    Amount monthlyDeduction;    // 减除费用: 2000 for the old table, 5000 for cumulative withholding
    QList<TaxBracket> taxTable; // in ascending bounds; monthly for the old table, annual otherwise
    Amount medicalRate, pensionRate, housingRate, unemploymentRate;
    std::optional<Amount> baseFloor, baseCap; // of the contribution base
    Rounding contributionRounding = Rounding::None;
    Rounding taxRounding = Rounding::ToFen;
    Rounding netRounding = Rounding::None;

    bool operator==(const PayRules &) const = default;
};

// Today's rules: the old monthly table over the basic pay less 2000, contributions of 2%, 8%, 8%
// and 1% of the basic pay, nothing rounded but the tax, to the fen.
PayRules OldTableRules();
// The cumulative withholding in force since 2019: 5000 a month and the annual table, with the same
// contribution rates.
PayRules CumulativeWithholdingRules();

// The tax of a table for a taxable amount: 0 when it is not above zero, otherwise by the first row
// whose bound it does not pass; worked out exactly and rounded once, a half away from zero, to the
// fen or to the amount's four places.
Amount TaxFromTable(const QList<TaxBracket> &table, Amount taxable, Rounding rounding);
// An amount times a rate (a contribution), worked out exactly and rounded once, a half away from
// zero, to the fen or to the amount's four places: never to four places first and then to the fen.
// Throws std::overflow_error when the result has no amount.
Amount RoundedProduct(Amount amount, Amount rate, Rounding rounding);

// A month in the form yyyy-MM (month 01 to 12), and the refusal of another form, naming the field:
// the salary month's, or another month field's, which may say that the field can also stay empty.
bool IsSalaryMonth(const QString &month);
QString MonthFormRefusal();
QString MonthFormRefusal(const QString &field, bool mayStayEmpty = false);

// What the rules of a table say about themselves, for the rules window: the first fault that makes
// the table unusable (bounds not ascending, a rate outside 0–100%, a bound after the open top row),
// or empty; and where the tax jumps at a bound (the rows' taxes differ there), or empty.
QString TaxTableFault(const QList<TaxBracket> &table);
QString TaxTableJumps(const QList<TaxBracket> &table);
