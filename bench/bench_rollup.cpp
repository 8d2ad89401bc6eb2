// A roll-up over 10,000 (month, employee) pairs with three reward records a pair, against one
// set-based UPDATE that computes the same totals; when every total changes and when none does.
#include "Database.h"
#include "RollUp.h"
#include "TestCatalog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int Pairs = 10000;
constexpr int RecordsPerPair = 3;

// The limit: the same totals in one statement (the database rounds its own way; the cost is what
// counts here).
const QString SetBasedUpdate = QStringLiteral(
    "UPDATE 工资表 SET 奖励总额 = (SELECT ROUND(SUM(d.奖励金额), 0) FROM 员工奖励表 d WHERE d.所属工资月份 = "
    "工资表.所属工资月份 AND d.员工编号 = 工资表.员工编号) WHERE EXISTS (SELECT 1 FROM vJl v WHERE "
    "v.所属工资月份 = 工资表.所属工资月份 AND v.员工编号 = 工资表.员工编号)");

const TestCatalog *catalog = nullptr;

void fill()
{
    QSqlDatabase db = catalog->db();
    db.transaction();
    QSqlQuery salary(db);
    salary.prepare(QStringLiteral("insert into 工资表 (所属工资月份, 员工编号) values (?, ?)"));
    QSqlQuery reward(db);
    reward.prepare(
        QStringLiteral("insert into 员工奖励表 (所属工资月份, 员工编号, 奖励金额) values (?, ?, ?)"));
    for (int i = 0; i < Pairs; ++i) {
        const QString month = QStringLiteral("2026-%1").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
        const QString employee = QString::number(10000 + i / 12);
        salary.addBindValue(month);
        salary.addBindValue(employee);
        salary.exec();
        for (int r = 0; r < RecordsPerPair; ++r) {
            reward.addBindValue(month);
            reward.addBindValue(employee);
            reward.addBindValue(QStringLiteral("%1.5").arg(100 + r + i % 50));
            reward.exec();
        }
    }
    db.commit();
}

// Every measured statement starts from the same table: PostgreSQL keeps the old version of each
// updated row until a vacuum, and how many pile up before autovacuum comes by would otherwise
// decide the time more than the statement does.
void vacuumTotals()
{
    if (catalog->engine() == Engine::PostgreSql)
        catalog->exec(QStringLiteral("vacuum 工资表"));
}

void clearTotals()
{
    catalog->exec(QStringLiteral("update 工资表 set 奖励总额 = NULL"));
    vacuumTotals();
}

void RollUpEveryTotalChanges(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearTotals();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunRollUp(RewardRollUp()));
    }
}
BENCHMARK(RollUpEveryTotalChanges)->Unit(benchmark::kMillisecond);

void SetBasedEveryTotalChanges(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearTotals();
        state.ResumeTiming();
        RunQuery(OpenConnection(), SetBasedUpdate, {});
    }
}
BENCHMARK(SetBasedEveryTotalChanges)->Unit(benchmark::kMillisecond);

void RollUpNothingChanges(benchmark::State &state)
{
    RunRollUp(RewardRollUp());
    for (auto _ : state) {
        state.PauseTiming();
        vacuumTotals();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunRollUp(RewardRollUp()));
    }
}
BENCHMARK(RollUpNothingChanges)->Unit(benchmark::kMillisecond);

void SetBasedNothingChanges(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        vacuumTotals();
        state.ResumeTiming();
        RunQuery(OpenConnection(), SetBasedUpdate, {});
    }
}
BENCHMARK(SetBasedNothingChanges)->Unit(benchmark::kMillisecond);

} // namespace

// KARVELIN_TEST_ENGINE picks the engine, as for the tests; bench/run runs this once per engine.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestCatalog rollUpCatalog;
    catalog = &rollUpCatalog;
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
