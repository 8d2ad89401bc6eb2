// The payroll rules on their own: cumulative withholding month by month, the contribution base with
// its bounds, rounding to the fen, and the checks of a tax table.
#include "SalaryCalculation.h"

#include <QHash>
#include <QTest>

namespace {

namespace C = SalaryColumn;
using Value = std::optional<Amount>;

// The result of the parse is dereferenced unchecked, so the text must be a valid amount. Rates
// such as "0.05" go through here as well as sums of money.
Amount A(const char *text)
{
    return *Amount::parse(QString::fromLatin1(text));
}

// One salary record in memory.
struct Record {
    QHash<QString, Value> fields;
    SalaryRecordFields access()
    {
        // Both functions keep the address of this record, so it has to stay alive and in place
        // while they are in use. The tests pass access() straight into the call and read the
        // results from the same record afterwards.
        return {[this](const QString &column) { return fields.value(column); },
                [this](const QString &column, const Value &value) { fields[column] = value; }};
    }
    Amount operator[](const QString &column) const
    {
        // A column without a value reads as -1, so a result the calculation did not write fails
        // against the expected amount instead of passing for zero.
        return fields.value(column).value_or(Amount::fromInt(-1));
    }
};

// Inputs not given are stored as zero, not left out. The result columns stay absent until
// CalculateSalary writes them.
Record inputs(Amount basic, Amount allowance = Amount(), Amount penalty = Amount())
{
    Record r;
    r.fields = {{C::BasicPay, basic},
                {C::PostAllowance, allowance},
                {C::SeniorityPay, Amount()},
                {C::RewardTotal, Amount()},
                {C::PenaltyTotal, penalty}};
    return r;
}

// Runs the months of one year in order, each with what the months before it left, and gives every
// month's tax.
QList<Amount> withholdYear(const PayRules &rules, const QList<Record> &months, Amount additionalPerMonth = {})
{
    YearToDate ytd;
    QList<Amount> taxes;
    // The record is taken by copy because the calculation writes its results into it, while the
    // caller's list is const.
    for (Record r : months) {
        // The current month's deduction is handed over apart from the sum of the earlier months.
        // It joins that sum only after the calculation; added sooner, it would be in both.
        ytd.currentAdditionalDeductions = additionalPerMonth;
        CalculateSalary(r.access(), {rules, std::nullopt, ytd});
        taxes << r[C::Tax];
        // The totals move on once the month is calculated. With 10,000 a month, the second month
        // starts from 1 month, 10,000 of income, 1,900 of special deductions and 93 withheld.
        ytd.months += 1;
        ytd.income += r[C::GrossPay] - r[C::PenaltyTotal];
        ytd.specialDeductions +=
            r[C::MedicalInsurance] + r[C::PensionInsurance] + r[C::HousingFund] + r[C::UnemploymentInsurance];
        ytd.additionalDeductions += additionalPerMonth;
        ytd.taxWithheld += r[C::Tax];
    }
    return taxes;
}

} // namespace

namespace QTest {
// QCOMPARE prints amounts through this specialisation when a comparison fails. Qt Test releases
// the text with delete[], so it has to be a copy made by qstrdup.
template <> char *toString(const Amount &amount)
{
    return qstrdup(amount.toString().toUtf8().constData());
}
} // namespace QTest

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot it
// is named after, which then runs once per row; QFETCH finds the columns by name and type.
class TstPayRules : public QObject {
    Q_OBJECT
private slots:
    void cumulativeWithholdingWorkedCases_data()
    {
        QTest::addColumn<PayRules>("rules");
        QTest::addColumn<QList<Record>>("months");
        QTest::addColumn<Amount>("additional");
        QTest::addColumn<QList<Amount>>("taxes");

        const PayRules rules = CumulativeWithholdingRules();
        // Basic pay 10,000 and nothing else: 1,900 of contributions, 3,100 taxable a month.
        const QList<Record> tenThousand(12, inputs(A("10000")));
        // Eleven months reach 34,100 taxable and stay at 3%, 93 each. The twelfth reaches 37,200,
        // in the 10% bracket, and bears the difference between the year's tax and the 1,023
        // already withheld.
        QList<Amount> taxes(11, A("93"));
        taxes << A("177"); // 37,200 × 10% − 2,520 − 1,023
        QTest::newRow("10000 a month") << rules << tenThousand << Amount() << taxes;
        // 3,100 less 2,000 leaves 1,100 taxable, 33 at 3%. The year's 13,200 stays in the first
        // bracket, so December does not rise.
        QTest::newRow("with children's education")
            << rules << tenThousand << A("2000") << QList<Amount>(12, A("33"));

        // Income of 20,000 and contributions of exactly 1,000: August is 1,400.
        PayRules fivePercent = rules;
        fivePercent.medicalRate = A("0.05");
        fivePercent.pensionRate = fivePercent.housingRate = fivePercent.unemploymentRate = Amount();
        const QList<Record> twenty(8, inputs(A("20000")));
        // 14,000 is taxable each month, so the cumulative tax runs 420, 840, 1,680 (42,000 × 10% −
        // 2,520), 3,080. Each month withholds the step from the one before; from April that is 10%
        // of 14,000.
        QList<Amount> twentyTaxes = {A("420"),  A("420"),  A("840"),  A("1400"),
                                     A("1400"), A("1400"), A("1400"), A("1400")};
        QTest::newRow("20000 less 1000") << fivePercent << twenty << Amount() << twentyTaxes;
    }
    void cumulativeWithholdingWorkedCases()
    {
        QFETCH(PayRules, rules);
        QFETCH(QList<Record>, months);
        QFETCH(Amount, additional);
        QFETCH(QList<Amount>, taxes);
        QCOMPARE(withholdYear(rules, months, additional), taxes);
    }

    void cumulativeNetPayDeductsTheTaxAndContributions()
    {
        Record r = inputs(A("10000"), A("500"), A("30"));
        CalculateSalary(r.access(), {CumulativeWithholdingRules(), std::nullopt, {}});
        // income 10,470 − 1,900 − 5,000 = 3,570 taxable: 107.10
        QCOMPARE(r[C::Tax], A("107.1"));
        // The contributions are 19% of the basic pay alone; with the allowance they would be
        // 1,995. The net pay comes to 8,462.90.
        QCOMPARE(r[C::NetPay], A("10500") - A("107.1") - A("30") - A("1900"));
    }

    void contributionBaseAndItsBounds_data()
    {
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("ownBase");
        QTest::addColumn<QString>("medical");
        // Medical insurance is 2%, so the expected amount reveals the base used: 60 means that
        // 2,000 was raised to 3,000, and 400 that 50,000 was cut to 20,000.
        QTest::newRow("basic pay within the bounds") << "5000"
                                                     << ""
                                                     << "100";
        QTest::newRow("below the floor") << "2000"
                                         << ""
                                         << "60";
        QTest::newRow("above the cap") << "50000"
                                       << ""
                                       << "400";
        QTest::newRow("own base instead of the basic pay") << "5000"
                                                           << "8000"
                                                           << "160";
        QTest::newRow("own base above the cap") << "5000"
                                                << "30000"
                                                << "400";
    }
    void contributionBaseAndItsBounds()
    {
        QFETCH(QString, basic);
        QFETCH(QString, ownBase);
        QFETCH(QString, medical);
        PayRules rules = OldTableRules();
        rules.baseFloor = A("3000");
        rules.baseCap = A("20000");
        Record r = inputs(*Amount::parse(basic));
        CalculateSalary(r.access(), {rules, Amount::parse(ownBase), {}});
        QCOMPARE(r[C::MedicalInsurance], *Amount::parse(medical));
        // Pension is 8% of the same base, four times the medical amount, so this shows that the
        // bounds reach it too.
        QCOMPARE(r[C::PensionInsurance], *Amount::parse(medical) * 4);
    }

    void roundingToTheFen()
    {
        Record exact = inputs(A("1234.5678"));
        CalculateSalary(exact.access());
        QCOMPARE(exact[C::MedicalInsurance], A("24.6914")); // four places, as the old calculation
        PayRules rules = OldTableRules();
        rules.contributionRounding = rules.netRounding = Rounding::ToFen;
        Record fen = inputs(A("1234.5678"));
        CalculateSalary(fen.access(), {rules, std::nullopt, {}});
        QCOMPARE(fen[C::MedicalInsurance], A("24.69"));
        QCOMPARE(fen[C::PensionInsurance], A("98.77")); // 98.765424
        QCOMPARE(fen[C::HousingFund], A("98.77"));
        QCOMPARE(fen[C::UnemploymentInsurance], A("12.35")); // 12.345678
        // The contributions are rounded before they are subtracted: 1,234.5678 − 234.58 =
        // 999.9878. Unrounded ones would leave 999.999918, which rounds to 1,000.00.
        QCOMPARE(fen[C::NetPay], A("999.99"));               // 999.9878
        // The tax without rounding keeps four places.
        rules.taxRounding = Rounding::None;
        // One fen past 500 the second bracket applies: 50.001 − 25 = 25.001.
        QCOMPARE(TaxFromTable(rules.taxTable, A("500.01"), Rounding::None), A("25.001"));
        QCOMPARE(TaxFromTable(rules.taxTable, A("500.01"), Rounding::ToFen), A("25"));
    }

    void theOldTableIsTheOldCalculation()
    {
        const PayRules rules = OldTableRules();
        // OldTableTax takes the whole pay and TaxFromTable the taxable part, so the deduction is
        // subtracted on one side only. Pay of 0 therefore enters the table as minus the deduction.
        for (const char *basic : {"0", "2000", "2012.34", "2500.01", "22000.02", "102001", "1000000"})
            QCOMPARE(TaxFromTable(rules.taxTable, A(basic) - rules.monthlyDeduction, Rounding::ToFen),
                     OldTableTax(A(basic)));
        QVERIFY(TaxTableFault(rules.taxTable).isEmpty());
        QVERIFY(TaxTableJumps(rules.taxTable).isEmpty());
        QVERIFY(TaxTableJumps(CumulativeWithholdingRules().taxTable).isEmpty());
    }

    void taxTableChecks_data()
    {
        QTest::addColumn<QList<TaxBracket>>("table");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("jumps");
        const auto row = [](const char *upTo, const char *rate, const char *quick) {
            // A null upper bound makes the open row, which has no limit. It is tested first
            // because A needs a text to parse.
            return TaxBracket{upTo ? std::optional<Amount>(A(upTo)) : std::nullopt, A(rate), A(quick)};
        };
        QTest::newRow("empty") << QList<TaxBracket>{} << "税率表没有行。"
                               << "";
        QTest::newRow("bounds not ascending")
            << QList<TaxBracket>{row("500", "0.05", "0"), row("400", "0.1", "25")}
            << "税率表第 2 行的上限必须大于上一行的上限。"
            << "";
        QTest::newRow("rate over 100%")
            << QList<TaxBracket>{row(nullptr, "1.5", "0")} << "税率表第 1 行的税率必须在 0% 到 100% 之间。"
            << "";
        QTest::newRow("open row not last")
            << QList<TaxBracket>{row(nullptr, "0.05", "0"), row("500", "0.1", "0")}
            << "税率表第 1 行没有上限，只能是最后一行。"
            << "";
        // At 500 the first row gives 25 and the second 50 − 20 = 30. A quick deduction of 25 would
        // join them.
        QTest::newRow("jump at 500") << QList<TaxBracket>{row("500", "0.05", "0"), row(nullptr, "0.1", "20")}
                                     << ""
                                     << "税额在上限 500 处不连续（速算扣除数与税率不相配）。";
    }
    void taxTableChecks()
    {
        QFETCH(QList<TaxBracket>, table);
        QFETCH(QString, fault);
        QFETCH(QString, jumps);
        QCOMPARE(TaxTableFault(table), fault);
        // The jumps are compared only for a table without a fault, so the third column has no
        // effect in the faulty rows.
        if (fault.isEmpty())
            QCOMPARE(TaxTableJumps(table), jumps);
    }

    void salaryMonths()
    {
        for (const char *good : {"2026-01", "2026-12", "1999-09"})
            QVERIFY2(IsSalaryMonth(QString::fromLatin1(good)), good);
        // The form is strict: a one-digit month, a two-digit year or a space at either end is
        // refused, not repaired.
        for (const char *bad :
             {"2026/12", "2026-13", "2026-00", "2026-1", " 2026-12", "2026-12 ", "26-12", ""})
            QVERIFY2(!IsSalaryMonth(QString::fromLatin1(bad)), bad);
    }
};

QTEST_GUILESS_MAIN(TstPayRules)
#include "tst_pay_rules.moc"
