// The salary window: one Next with the calculation, by table size. (Opening it on a large table is
// measured against QSqlQueryModel + QTableView in bench_paint.)
#include "Database.h"
#include "Recordset.h"
#include "SalaryCalculation.h"
#include "SalaryWindow.h"
#include "TestCatalog.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int TableRows = 100000;

TestCatalog *catalog = nullptr;

int salaryRows()
{
    return catalog->scalar(QStringLiteral("select count(*) from 工资表")).toInt();
}

// Brings the table to exactly `rows` records, whatever order the benchmarks run in: the records
// added have their results already in line with their inputs, so that bringing a record up
// computes but writes nothing.
void fillSalaryTable(int rows)
{
    catalog->exec(u"delete from 工资表 where ID > (select max(ID) from (select ID from 工资表 order by ID "
                  "limit ?) first)"_qs,
                  {rows});
    namespace C = SalaryColumn;
    const QStringList amounts = {C::BasicPay,    C::PostAllowance,         C::SeniorityPay,
                                 C::RewardTotal, C::PenaltyTotal,          C::GrossPay,
                                 C::Tax,         C::MedicalInsurance,      C::PensionInsurance,
                                 C::HousingFund, C::UnemploymentInsurance, C::NetPay};
    QSqlDatabase db = catalog->db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 应扣工资, "_qs +
              amounts.join(u", "_qs) + u") values (?, ?, ?, 0"_qs +
              QString(u", ?"_qs).repeated(amounts.size()) + u')');
    for (int i = salaryRows(); i < rows; ++i) {
        QHash<QString, std::optional<Amount>> record = {
            {C::BasicPay, Amount::fromInt(2000 + (i * 37) % 9000)},
            {C::PostAllowance, Amount::fromInt(300 + i % 500)},
            {C::SeniorityPay, Amount::fromInt(i % 400)},
            {C::RewardTotal, Amount::fromInt(i % 7 * 10)},
            {C::PenaltyTotal, Amount::fromInt(i % 5 * 10)},
        };
        CalculateSalary({[&](const QString &c) { return record.value(c); },
                         [&](const QString &c, const std::optional<Amount> &v) { record[c] = v; }});
        q.addBindValue(QString::number(10000 + i % 900));
        q.addBindValue(QStringLiteral("员工%1").arg(i % 900));
        q.addBindValue(QStringLiteral("2026-%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        for (const QString &column : amounts)
            q.addBindValue(Amount::toVariant(record.value(column)));
        q.exec();
    }
    db.commit();
}

void SalaryNext(benchmark::State &state)
{
    const int rows = int(state.range(0));
    fillSalaryTable(rows);
    SalaryWindow window;
    QPushButton *next = window.findChild<QPushButton *>(QStringLiteral("cmdNext"));
    QPushButton *first = window.findChild<QPushButton *>(QStringLiteral("cmdFirst"));
    int position = 1;
    for (auto _ : state) {
        if (position++ == rows) { // Next on the last row would beep
            first->click();
            position = 1;
        } else {
            next->click();
        }
    }
}
BENCHMARK(SalaryNext)->Arg(1000)->Arg(TableRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("KARVELIN_TEST_ENGINE", "sqlite");
    QApplication app(argc, argv);
    TestCatalog testCatalog;
    catalog = &testCatalog;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
