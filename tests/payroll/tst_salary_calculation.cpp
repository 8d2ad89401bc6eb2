// The salary calculation on its own: the tax table at and around every bound, the seven steps on a
// record, NULL operands, failing steps, and a second run that writes nothing.
#include "SalaryCalculation.h"

#include <QHash>
#include <QTest>
#include <stdexcept>

namespace {

namespace C = SalaryColumn;
using Value = std::optional<Amount>;

Value A(const QString &text)
{
    if (text == u"NULL")
        return std::nullopt;
    const Value amount = Amount::parse(text);
    if (!amount)
        qFatal("not an amount: %s", qPrintable(text));
    return amount;
}

QString text(const Value &amount)
{
    return amount ? amount->toString() : u"NULL"_qs;
}

// A salary record in memory that counts the writes made to it and can refuse some columns.
struct Record {
    QHash<QString, Value> fields;
    QStringList written;
    QStringList readOnly;      // writing throws
    bool noCurrentRow = false; // every read and write throws
    QStringList read;

    SalaryRecordFields access()
    {
        return {[this](const QString &column) {
                    if (noCurrentRow)
                        throw std::runtime_error("no current record");
                    read << column;
                    return fields.value(column);
                },
                [this](const QString &column, const Value &value) {
                    if (noCurrentRow || readOnly.contains(column))
                        throw std::runtime_error("refused");
                    written << column;
                    fields[column] = value;
                }};
    }
    QString operator[](const QString &column) const { return text(fields.value(column)); }
};

// The inputs of the worked example, with nothing computed yet.
Record example()
{
    Record r;
    r.fields = {{C::BasicPay, A(u"3000"_qs)},
                {C::PostAllowance, A(u"500"_qs)},
                {C::SeniorityPay, A(u"200"_qs)},
                {C::RewardTotal, A(u"100"_qs)},
                {C::PenaltyTotal, A(u"50"_qs)}};
    return r;
}

const QStringList Results = {
    C::GrossPay, C::Tax, C::MedicalInsurance, C::PensionInsurance, C::HousingFund, C::UnemploymentInsurance,
    C::NetPay};

QStringList results(const Record &r)
{
    QStringList values;
    for (const QString &column : Results)
        values << r[column];
    return values;
}

} // namespace

class TstSalaryCalculation : public QObject {
    Q_OBJECT

private slots:
    void taxTable_data()
    {
        QTest::addColumn<QString>("basicPay");
        QTest::addColumn<QString>("tax");
        // Every bound belongs to the lower step; the tax is continuous across it, and just above
        // it the next rate shows. Cents are rounded once, from the exact product.
        const QList<std::pair<const char *, const char *>> rows = {
            {"-100", "0"},          {"0", "0"},
            {"1999.99", "0"},       {"2000", "0"},
            {"2000.01", "0"},                          // 0.0005
            {"2000.099", "0"},                         // 0.00495: no second rounding through 0.0050
            {"2000.1", "0.01"},                        // 0.005, a half going up
            {"2000.3", "0.02"},                        // 0.015, which a double holds as 0.01499...
            {"2012.34", "0.62"},                       // 0.617
            {"2500", "25"},         {"2500.01", "25"}, // 25.001
            {"3000", "75"},         {"4000", "175"},
            {"4000.01", "175"},                              // 175.0015
            {"4000.1", "175.02"},                            // 175.015
            {"7000", "625"},        {"7000.05", "625.01"},   // 625.01
            {"22000", "3625"},      {"22000.02", "3625.01"}, // 3625.005
            {"42000", "8625"},      {"42000.05", "8625.02"}, // 8625.015
            {"62000", "14625"},     {"62000.1", "14625.04"}, // 14625.035
            {"82000", "21625"},     {"82000.01", "21625"},   // 21625.004
            {"102000", "29625"},    {"102000.01", "29625"},  // 29625.0045
            {"102001", "29625.45"}, {"1000000", "433725"},
        };
        for (const auto &[basic, tax] : rows)
            QTest::newRow(basic) << QString::fromLatin1(basic) << QString::fromLatin1(tax);
    }
    void taxTable()
    {
        QFETCH(QString, basicPay);
        QFETCH(QString, tax);
        QCOMPARE(OldTableTax(*A(basicPay)).toString(), tax);
    }

    void workedExample()
    {
        Record r = example();
        r.fields[u"应扣工资"_qs] = A(u"100"_qs);
        CalculateSalary(r.access());
        QCOMPARE(results(r),
                 (QStringList{u"3800"_qs, u"75"_qs, u"60"_qs, u"240"_qs, u"240"_qs, u"30"_qs, u"3105"_qs}));
        QCOMPARE(r.fields.value(C::Tax)->units(), 750000); // 75.00 exactly
        // The deductions column is neither read nor written.
        QVERIFY(!r.read.contains(u"应扣工资"_qs));
        QVERIFY(!r.written.contains(u"应扣工资"_qs));
        QCOMPARE(r[u"应扣工资"_qs], u"100"_qs);
    }

    void contributionsKeepFourPlaces()
    {
        Record r = example();
        r.fields[C::BasicPay] = A(u"1234.5678"_qs);
        CalculateSalary(r.access());
        QCOMPARE(r[C::MedicalInsurance], u"24.6914"_qs);      // 24.691356
        QCOMPARE(r[C::PensionInsurance], u"98.7654"_qs);      // 98.765424
        QCOMPARE(r[C::UnemploymentInsurance], u"12.3457"_qs); // 12.345678
    }

    void nullOperands_data()
    {
        QTest::addColumn<QString>("nullColumn");
        QTest::addColumn<QStringList>("expected"); // Results, in their order
        const QString oldTax = u"99"_qs;           // what the tax column held before the run
        QTest::newRow("basic pay") << C::BasicPay
                                   << QStringList{u"NULL"_qs, oldTax,     u"NULL"_qs, u"NULL"_qs,
                                                  u"NULL"_qs, u"NULL"_qs, u"NULL"_qs};
        for (const QString &column : {C::PostAllowance, C::RewardTotal, C::SeniorityPay})
            QTest::newRow(qPrintable(column))
                << column
                << QStringList{u"NULL"_qs, u"75"_qs, u"60"_qs, u"240"_qs, u"240"_qs, u"30"_qs, u"NULL"_qs};
        QTest::newRow("penalty total")
            << C::PenaltyTotal
            << QStringList{u"3800"_qs, u"75"_qs, u"60"_qs, u"240"_qs, u"240"_qs, u"30"_qs, u"NULL"_qs};
    }
    void nullOperands()
    {
        QFETCH(QString, nullColumn);
        QFETCH(QStringList, expected);
        Record r = example();
        r.fields[C::Tax] = A(u"99"_qs);
        r.fields[C::NetPay] = A(u"1"_qs);
        r.fields[nullColumn] = std::nullopt;
        CalculateSalary(r.access());
        QCOMPARE(results(r), expected);
    }

    void newRecordStaysEmptyUntilItsInputsHaveValues()
    {
        Record r;
        CalculateSalary(r.access());
        QCOMPARE(r.written, QStringList());
        r.fields[C::BasicPay] = A(u"3000"_qs);
        CalculateSalary(r.access());
        QCOMPARE(results(r),
                 (QStringList{u"NULL"_qs, u"75"_qs, u"60"_qs, u"240"_qs, u"240"_qs, u"30"_qs, u"NULL"_qs}));
    }

    // Only values that differ are written: a second run writes nothing, and a column that already
    // holds its result (in any form of the same amount) is not written either.
    void settles()
    {
        Record r = example();
        r.fields[C::Tax] = A(u"75.0000"_qs);
        CalculateSalary(r.access());
        QVERIFY(!r.written.contains(C::Tax));
        QCOMPARE(r.written.size(), 6);
        r.written.clear();
        CalculateSalary(r.access());
        QCOMPARE(r.written, QStringList());

        r.fields[C::NetPay] = A(u"1"_qs); // typed over a result: the next run puts it back
        CalculateSalary(r.access());
        QCOMPARE(r.written, QStringList{C::NetPay});
        QCOMPARE(r[C::NetPay], u"3105"_qs);
    }

    // A step that fails leaves its column alone; later steps read that column as it is.
    void stepsAreIndependent()
    {
        Record r = example();
        r.fields[C::GrossPay] = A(u"1000"_qs);
        r.fields[C::MedicalInsurance] = A(u"10"_qs);
        r.readOnly = {C::GrossPay, C::MedicalInsurance};
        CalculateSalary(r.access());
        // 1000 − 75 − 50 − 10 − 30 − 240 − 240
        QCOMPARE(results(r),
                 (QStringList{u"1000"_qs, u"75"_qs, u"10"_qs, u"240"_qs, u"240"_qs, u"30"_qs, u"355"_qs}));
    }

    void overflowFailsOnlyItsStep()
    {
        Record r = example();
        r.fields[C::BasicPay] = A(u"900000000000000"_qs);
        r.fields[C::PostAllowance] = A(u"900000000000000"_qs);
        r.fields[C::GrossPay] = A(u"7"_qs);
        CalculateSalary(r.access());
        QCOMPARE(r[C::GrossPay], u"7"_qs); // the sum is beyond any amount
        QCOMPARE(r[C::MedicalInsurance], u"18000000000000"_qs);
        QVERIFY(r.fields.value(C::NetPay).has_value());
    }

    void noCurrentRecordDoesNothing()
    {
        Record r = example();
        r.noCurrentRow = true;
        CalculateSalary(r.access()); // nothing thrown
        QCOMPARE(r.written, QStringList());
    }
};

QTEST_APPLESS_MAIN(TstSalaryCalculation)
#include "tst_salary_calculation.moc"
