/*
 * Computes a salary record's derived columns, reading and writing them through the caller's
 * callbacks. CalculateSalary defines its steps as lambdas and then runs them in an order set by
 * the tax method. The steps pass results on only through the record, so a later step sees what an
 * earlier one wrote, or the old value if that one failed. Table lookup and exact rounding come
 * from the pay rules, and a missing amount travels as an empty optional. OldTableTax stands apart
 * and applies the built-in old rules to a bare basic pay.
 */
#include "SalaryCalculation.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace {

using Value = std::optional<Amount>;

// One NULL term makes the whole total NULL instead of counting as zero.
Value sum(std::initializer_list<Value> terms)
{
    Amount total;
    for (const Value &term : terms) {
        if (!term)
            return std::nullopt;
        total += *term;
    }
    return total;
}

Value times(const Value &amount, Amount rate, Rounding rounding)
{
    return amount ? Value(RoundedProduct(*amount, rate, rounding)) : std::nullopt;
}

} // namespace

Amount OldTableTax(Amount basicPay)
{
    // Built on the first call and kept. A pay of 5000 leaves 3000 taxable and gives 450 − 125 =
    // 325; a pay of 2000 or less gives 0.
    static const PayRules rules = OldTableRules();
    return TaxFromTable(rules.taxTable, basicPay - rules.monthlyDeduction, Rounding::ToFen);
}

void CalculateSalary(const SalaryRecordFields &record, const SalaryContext &context)
{
    namespace C = SalaryColumn;
    const PayRules &rules = context.rules;
    const auto read = [&record](const QString &column) { return record.read(column); };
    // `compute` gives the column's new value, or nothing when the step has no result to write.
    const auto step = [&record](const QString &column, const auto &compute) {
        // Covers the reads inside `compute` as well as the write. overflow_error derives from
        // runtime_error, so its handler must come first or `overflowed` would never be told.
        try {
            // The two levels of optional differ: an empty outer one writes nothing, while an outer
            // one holding an empty Value writes NULL.
            const std::optional<Value> result = compute();
            if (result && *result != record.read(column))
                record.write(column, *result);
        } catch (const std::overflow_error &) {
            if (record.overflowed)
                record.overflowed(column);
        } catch (const std::runtime_error &) {
            // No current record, a field that cannot take the value, an amount out of range: the
            // column stays as it was, silently, and the next step runs.
        }
    };
    const auto rounded = [](const Value &amount, Rounding rounding) {
        return amount && rounding == Rounding::ToFen ? Value(amount->roundedHalfAwayFromZero(2)) : amount;
    };

    const auto grossPay = [&] {
        step(C::GrossPay, [&] {
            return std::optional<Value>(sum(
                {read(C::BasicPay), read(C::PostAllowance), read(C::RewardTotal), read(C::SeniorityPay)}));
        });
    };
    const auto contributions = [&] {
        // Named copies rather than a structured binding, which clang 14 cannot capture in a lambda.
        for (const auto &entry : {std::pair{C::MedicalInsurance, rules.medicalRate},
                                  {C::PensionInsurance, rules.pensionRate},
                                  {C::HousingFund, rules.housingRate},
                                  {C::UnemploymentInsurance, rules.unemploymentRate}}) {
            const QString &column = entry.first;
            const Amount rate = entry.second;
            step(column, [&] {
                // The employee's own base is held to the floor and cap too. A missing base stays
                // NULL instead of rising to the floor, and the cap, applied last, wins if the two
                // cross. A base of 2500 under a floor of 3000 gives 240 at 8%.
                Value base = context.contributionBase ? context.contributionBase : read(C::BasicPay);
                if (base && rules.baseFloor && *base < *rules.baseFloor)
                    base = rules.baseFloor;
                if (base && rules.baseCap && *base > *rules.baseCap)
                    base = rules.baseCap;
                return std::optional<Value>(times(base, rate, rules.contributionRounding));
            });
        }
    };
    const auto oldTableTax = [&] {
        step(C::Tax, [&] {
            const Value basic = read(C::BasicPay);
            if (!basic)
                return std::optional<Value>();
            return std::optional<Value>(
                TaxFromTable(rules.taxTable, *basic - rules.monthlyDeduction, rules.taxRounding));
        });
    };
    const auto cumulativeTax = [&] {
        step(C::Tax, [&] {
            const YearToDate &ytd = context.yearToDate;
            // Taken from the record, not from the rates, so contributions() must have run or the
            // tax would rest on the previous figures.
            const Value deductions = sum({read(C::MedicalInsurance), read(C::PensionInsurance),
                                          read(C::HousingFund), read(C::UnemploymentInsurance)});
            const Value gross = read(C::GrossPay);
            const Value penalty = read(C::PenaltyTotal);
            // Without them there is no tax: one kept from earlier inputs would count as withheld
            // for the rest of the year.
            if (!deductions || !gross || !penalty)
                return std::optional<Value>(Value());
            // The deduction counts the earlier months plus this one. With one earlier month,
            // income of 10000 and contributions of 1900 in both, and nothing else: 20000 − 3800 −
            // 5000 × 2 = 6200 taxable, 186 cumulative tax, and 93 due now if 93 was withheld
            // before.
            const Amount taxable = ytd.income + (*gross - *penalty) - ytd.specialDeductions - *deductions -
                                   rules.monthlyDeduction * qint64(ytd.months + 1) -
                                   ytd.additionalDeductions - ytd.currentAdditionalDeductions;
            const Amount cumulative = TaxFromTable(rules.taxTable, taxable, rules.taxRounding);
            // Never negative: a cumulative tax of 186 with 200 already withheld gives 0, not −14.
            return std::optional<Value>(std::max(Amount(), cumulative - ytd.taxWithheld));
        });
    };
    const auto netPay = [&] {
        step(C::NetPay, [&] {
            Value net = read(C::GrossPay);
            for (const QString &term : {C::Tax, C::PenaltyTotal, C::MedicalInsurance,
                                        C::UnemploymentInsurance, C::PensionInsurance, C::HousingFund}) {
                const Value deduction = read(term);
                // Once net is NULL it stays NULL through the remaining terms.
                net = net && deduction ? Value(*net - *deduction) : std::nullopt;
            }
            // Rounded only after the last subtraction, so the deductions enter with the places
            // they are stored with.
            return std::optional<Value>(rounded(net, rules.netRounding));
        });
    };

    grossPay();
    // The old table's tax needs only the basic pay, so it may precede the contributions.
    if (rules.method == TaxMethod::OldTable) {
        oldTableTax();
        contributions();
    } else {
        contributions();
        cumulativeTax();
    }
    // Must come last, as it reads the gross pay, tax and contributions the other steps leave in
    // the record.
    netPay();
}
