// A roll-up over 10,000 and 100,000 (month, employee) pairs with three reward records a pair,
// against the best set-based statement for the same work: one grouped UPDATE that writes only the
// totals that differ; when every total changes and when none does.
#include "Database.h"
#include "RollUp.h"
#include "TestCatalog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int RecordsPerPair = 3;

// The limit: the sums grouped once, and only the totals that differ written (the database rounds
// its own way; the cost is what counts here).
const QString SetBasedUpdate = QStringLiteral(
    "UPDATE 工资表 SET 奖励总额 = s.total FROM (SELECT 所属工资月份 AS m, 员工编号 AS e, "
    "ROUND(SUM(奖励金额), 0) AS total FROM 员工奖励表 GROUP BY 所属工资月份, 员工编号) s "
    "WHERE s.m = 工资表.所属工资月份 AND s.e = 工资表.员工编号 AND 工资表.奖励总额 IS DISTINCT FROM s.total");

const TestCatalog *catalog = nullptr;

int filledPairs = 0;

// Brings the tables to `pairs` pairs, whatever order the runs come in, in one statement a table.
void fill(int pairs)
{
    if (filledPairs == pairs)
        return;
    catalog->exec(QStringLiteral("delete from 员工奖励表"));
    catalog->exec(QStringLiteral("delete from 工资表"));
    const bool postgres = catalog->engine() == Engine::PostgreSql;
    const QString numbers = postgres ? u"(SELECT i FROM generate_series(0, %1 - 1) i) c"_qs.arg(pairs)
                                     : u"(WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                       "WHERE i < %1 - 1) SELECT i FROM n) c"_qs.arg(pairs);
    const QString month = postgres ? u"'2026-' || lpad(CAST(1 + i % 12 AS TEXT), 2, '0')"_qs
                                   : u"printf('2026-%02d', 1 + i % 12)"_qs;
    const QString employee = u"CAST(10000 + i / 12 AS TEXT)"_qs;
    catalog->exec(u"insert into 工资表 (所属工资月份, 员工编号) select %1, %2 from %3"_qs.arg(month, employee,
                                                                                              numbers));
    catalog->exec(
        u"insert into 员工奖励表 (所属工资月份, 员工编号, 奖励金额) select %1, %2, 100 + r + i %% 50 + 0.5 "
        "from %3 cross join (select 0 as r union all select 1 union all select 2) rs"_qs
            .arg(month, employee, numbers)
            .replace(u"%%"_qs, u"%"_qs));
    if (postgres)
        catalog->exec(QStringLiteral("vacuum analyze"));
    filledPairs = pairs;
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
    fill(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        clearTotals();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunRollUp(RewardRollUp()));
    }
}
BENCHMARK(RollUpEveryTotalChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SetBasedEveryTotalChanges(benchmark::State &state)
{
    fill(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        clearTotals();
        state.ResumeTiming();
        RunQuery(OpenConnection(), SetBasedUpdate, {});
    }
}
BENCHMARK(SetBasedEveryTotalChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void RollUpNothingChanges(benchmark::State &state)
{
    fill(int(state.range(0)));
    RunRollUp(RewardRollUp());
    for (auto _ : state) {
        state.PauseTiming();
        vacuumTotals();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunRollUp(RewardRollUp()));
    }
}
BENCHMARK(RollUpNothingChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SetBasedNothingChanges(benchmark::State &state)
{
    fill(int(state.range(0)));
    RunQuery(OpenConnection(), SetBasedUpdate, {});
    for (auto _ : state) {
        state.PauseTiming();
        vacuumTotals();
        state.ResumeTiming();
        RunQuery(OpenConnection(), SetBasedUpdate, {});
    }
}
BENCHMARK(SetBasedNothingChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// KARVELIN_TEST_ENGINE picks the engine, as for the tests; bench/run runs this once per engine.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestCatalog rollUpCatalog;
    catalog = &rollUpCatalog;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
