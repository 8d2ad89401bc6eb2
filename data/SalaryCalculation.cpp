#include "SalaryCalculation.h"

#include <initializer_list>
#include <stdexcept>

namespace {

using Value = std::optional<Amount>;
using Wide = __int128;

const Amount TaxAllowance = Amount::fromInt(2000);

// A step of the tax table: up to `upTo` of taxable pay (inclusive) the rate is `twentieths` / 20,
// less the quick deduction that keeps the tax continuous across the bounds.
struct TaxStep {
    qint64 upTo;
    int twentieths;
    qint64 deduction;
};
constexpr TaxStep TaxSteps[] = {
    {500, 1, 0},      {2000, 2, 25},    {5000, 3, 125},   {20000, 4, 375},
    {40000, 5, 1375}, {60000, 6, 3375}, {80000, 7, 6375}, {100000, 8, 10375},
};
constexpr TaxStep TopTaxStep = {0, 9, 15375};

Wide dividedHalfAwayFromZero(Wide value, Wide divisor)
{
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

// The contribution rates, in ten-thousandths.
const Amount MedicalRate = Amount::fromUnits(200);
const Amount PensionRate = Amount::fromUnits(800);
const Amount HousingRate = Amount::fromUnits(800);
const Amount UnemploymentRate = Amount::fromUnits(100);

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

Value times(const Value &amount, Amount rate)
{
    return amount ? Value(*amount * rate) : std::nullopt;
}

} // namespace

Amount gz(Amount basicPay)
{
    if (basicPay <= TaxAllowance)
        return Amount();
    const Amount taxable = basicPay - TaxAllowance;
    TaxStep step = TopTaxStep;
    for (const TaxStep &s : TaxSteps) {
        if (taxable <= Amount::fromInt(s.upTo)) {
            step = s;
            break;
        }
    }
    // Exactly, in twentieths of the amount's smallest unit; then once to cents (100 units).
    const Wide exact =
        Wide(step.twentieths) * taxable.units() - Wide(step.deduction) * 20 * Amount::UnitsPerWhole;
    const Wide cents = dividedHalfAwayFromZero(exact, 20 * 100);
    return Amount::fromUnits(qint64(cents * 100));
}

void CalculateSalary(const SalaryRecordFields &record)
{
    namespace C = SalaryColumn;
    const auto read = [&record](const QString &column) { return record.read(column); };
    // `compute` gives the column's new value, or nothing when the step has no result to write.
    const auto step = [&record](const QString &column, const auto &compute) {
        try {
            const std::optional<Value> result = compute();
            if (result && *result != record.read(column))
                record.write(column, *result);
        } catch (const std::runtime_error &) {
            // No current record, a field that cannot take the value, an amount out of range: the
            // column stays as it was, silently, and the next step runs.
        }
    };

    step(C::GrossPay, [&] {
        return std::optional<Value>(
            sum({read(C::BasicPay), read(C::PostAllowance), read(C::RewardTotal), read(C::SeniorityPay)}));
    });
    step(C::Tax, [&] {
        const Value basic = read(C::BasicPay);
        return basic ? std::optional<Value>(gz(*basic)) : std::nullopt;
    });
    for (const auto &[column, rate] : {std::pair{C::MedicalInsurance, MedicalRate},
                                       {C::PensionInsurance, PensionRate},
                                       {C::HousingFund, HousingRate},
                                       {C::UnemploymentInsurance, UnemploymentRate}})
        step(column, [&] { return std::optional<Value>(times(read(C::BasicPay), rate)); });
    step(C::NetPay, [&] {
        Value net = read(C::GrossPay);
        for (const QString &term : {C::Tax, C::PenaltyTotal, C::MedicalInsurance, C::UnemploymentInsurance,
                                    C::PensionInsurance, C::HousingFund}) {
            const Value deduction = read(term);
            net = net && deduction ? Value(*net - *deduction) : std::nullopt;
        }
        return std::optional<Value>(net);
    });
}
