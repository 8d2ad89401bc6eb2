/*
 * Supplies the two built-in rule sets, finds the tax for an amount in a progressive table, and
 * checks tables and month texts. A product of two amounts is first held exactly, at twice their
 * scale, in a 128-bit integer; TaxFromTable and RoundedProduct both hand that value to
 * roundedOnce, which does the rounding and the range check. TaxTableJumps works from the same
 * exactTax but compares without rounding. The table checks answer with text, empty when there is
 * nothing to report.
 */
#include "PayRules.h"

#include <QRegularExpression>

#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;

Amount whole(qint64 value)
{
    return Amount::fromInt(value);
}

Amount percent(qint64 value)
{
    // Multiplies before dividing, or the integer division would cut the fraction to zero: with
    // four places, 5 becomes 5 × 10000 / 100 = 500 units, which is 0.05.
    return Amount::fromUnits(value * Amount::UnitsPerWhole / 100);
}

// Expects a positive divisor. Integer division truncates toward zero and the remainder takes the
// value's sign, so the quotient moves one step outward when twice the remainder's size reaches the
// divisor: −15 by 10 gives −1 remainder −5, and so −2.
Wide dividedHalfAwayFromZero(Wide value, Wide divisor)
{
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

// An exact amount in units of 1e-8 rounded once, a half away from zero, to the fen or to the
// amount's unit.
Amount roundedOnce(Wide exact, Rounding rounding)
{
    // With four places a unit is 10000 steps of 1e-8 and a fen is 1000000. The factor after the
    // division turns fen back into units: 3.25e10 becomes 32500 fen, then 3250000 units, which is
    // 325.
    const Wide step = rounding == Rounding::ToFen ? Wide(Amount::UnitsPerWhole) * 100 : Amount::UnitsPerWhole;
    const Wide units = dividedHalfAwayFromZero(exact, step) * (step / Amount::UnitsPerWhole);
    // Checked while still 128 bits wide; after narrowing to qint64 an overflow could no longer be
    // seen.
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        throw std::overflow_error("amount out of range");
    return Amount::fromUnits(qint64(units));
}

// The tax of one row at that taxable amount, exactly, in units of 1e-8.
Wide exactTax(const TaxBracket &row, Amount taxable)
{
    return Wide(taxable.units()) * row.rate.units() -
           Wide(row.quickDeduction.units()) * Amount::UnitsPerWhole;
}

QString text(Amount amount)
{
    return amount.toString();
}

} // namespace

QString TaxMethodName(TaxMethod method)
{
    return method == TaxMethod::OldTable ? u"旧税表"_qs : u"累计预扣"_qs;
}

// Matches exactly what TaxMethodName writes, so the two must change together; other text, empty
// included, gives nullopt.
std::optional<TaxMethod> TaxMethodFromName(const QString &name)
{
    if (name == u"旧税表")
        return TaxMethod::OldTable;
    if (name == u"累计预扣")
        return TaxMethod::CumulativeWithholding;
    return std::nullopt;
}

QString RoundingName(Rounding rounding)
{
    return rounding == Rounding::None ? u"不取整"_qs : u"取到分"_qs;
}

std::optional<Rounding> RoundingFromName(const QString &name)
{
    if (name == u"不取整")
        return Rounding::None;
    if (name == u"取到分")
        return Rounding::ToFen;
    return std::nullopt;
}

PayRules OldTableRules()
{
    PayRules rules;
    rules.method = TaxMethod::OldTable;
    rules.monthlyDeduction = whole(2000);
    // Each quick deduction makes neighbouring rows agree at their shared bound: 25 + 2000 × (15% −
    // 10%) = 125. After a change to a rate or bound, the deductions of the later rows must follow.
    rules.taxTable = {
        {whole(500), percent(5), whole(0)},        {whole(2000), percent(10), whole(25)},
        {whole(5000), percent(15), whole(125)},    {whole(20000), percent(20), whole(375)},
        {whole(40000), percent(25), whole(1375)},  {whole(60000), percent(30), whole(3375)},
        {whole(80000), percent(35), whole(6375)},  {whole(100000), percent(40), whole(10375)},
        {std::nullopt, percent(45), whole(15375)},
    };
    rules.medicalRate = percent(2);
    rules.pensionRate = percent(8);
    rules.housingRate = percent(8);
    rules.unemploymentRate = percent(1);
    rules.taxRounding = Rounding::ToFen;
    return rules;
}

PayRules CumulativeWithholdingRules()
{
    // Starts from the old rules, so an edit to the rates or roundings there changes this set too.
    PayRules rules = OldTableRules();
    rules.method = TaxMethod::CumulativeWithholding;
    rules.monthlyDeduction = whole(5000);
    rules.taxTable = {
        {whole(36000), percent(3), whole(0)},       {whole(144000), percent(10), whole(2520)},
        {whole(300000), percent(20), whole(16920)}, {whole(420000), percent(25), whole(31920)},
        {whole(660000), percent(30), whole(52920)}, {whole(960000), percent(35), whole(85920)},
        {std::nullopt, percent(45), whole(181920)},
    };
    return rules;
}

Amount TaxFromTable(const QList<TaxBracket> &table, Amount taxable, Rounding rounding)
{
    if (taxable <= Amount() || table.isEmpty())
        return Amount();
    // The last row is the fallback, so a table whose last row has a bound still taxes what lies
    // beyond it by that row. In the old table 2000 falls in the 10% row and gives 200 − 25 = 175.
    const TaxBracket *row = &table.last();
    for (const TaxBracket &r : table) {
        if (!r.upTo || taxable <= *r.upTo) {
            row = &r;
            break;
        }
    }
    return roundedOnce(exactTax(*row, taxable), rounding);
}

Amount RoundedProduct(Amount amount, Amount rate, Rounding rounding)
{
    // 0.2498 × 0.02 is 0.004996, which is 0.00 to the fen; going by way of four places would make
    // it 0.0050 and then 0.01.
    return roundedOnce(Wide(amount.units()) * rate.units(), rounding);
}

bool IsSalaryMonth(const QString &month)
{
    static const QRegularExpression form(u"^[0-9]{4}-(0[1-9]|1[0-2])$"_qs);
    return form.match(month).hasMatch();
}

QString MonthFormRefusal()
{
    return MonthFormRefusal(u"所属工资月份"_qs);
}

QString MonthFormRefusal(const QString &field, bool mayStayEmpty)
{
    return u"“%1”必须写作 yyyy-MM（例如 2026-12）%2。"_qs.arg(field, mayStayEmpty ? u"或留空"_qs : QString());
}

QString TaxTableFault(const QList<TaxBracket> &table)
{
    if (table.isEmpty())
        return u"税率表没有行。"_qs;
    // The first fault returns at once, so when row i is reached the rows before it already have
    // ascending bounds.
    for (qsizetype i = 0; i < table.size(); ++i) {
        const TaxBracket &row = table[i];
        const QString where = QStringLiteral("税率表第 %1 行").arg(i + 1);
        if (row.rate < Amount() || row.rate > whole(1))
            return where + u"的税率必须在 0% 到 100% 之间。"_qs;
        if (!row.upTo && i + 1 < table.size())
            return where + u"没有上限，只能是最后一行。"_qs;
        if (row.upTo && *row.upTo <= Amount())
            return where + u"的上限必须大于 0。"_qs;
        if (row.upTo && i > 0 && table[i - 1].upTo && *row.upTo <= *table[i - 1].upTo)
            return where + u"的上限必须大于上一行的上限。"_qs;
    }
    return {};
}

QString TaxTableJumps(const QList<TaxBracket> &table)
{
    QStringList jumps;
    for (qsizetype i = 0; i + 1 < table.size(); ++i) {
        if (!table[i].upTo)
            break;
        const Amount bound = *table[i].upTo;
        // Both rows are worked out at the lower row's bound, unrounded, so even a difference below
        // a fen counts. At 500 the old table gives 25 by either row; a deduction of 20 in the
        // second row would give 30 and list 500.
        const Wide below = exactTax(table[i], bound);
        const Wide above = exactTax(table[i + 1], bound);
        if (below != above)
            jumps << text(bound);
    }
    if (jumps.isEmpty())
        return {};
    return u"税额在上限 "_qs + jumps.join(u"、"_qs) + u" 处不连续（速算扣除数与税率不相配）。"_qs;
}
