// A roll-up over 10,000 and 100,000 (month, employee) pairs with three reward records a pair,
// against the best set-based statement for the totals: one grouped UPDATE that writes only the
// totals that differ, and the same UPDATE writing the pay of those records as well; when every
// total changes and when none does.
#include "Database.h"
#include "RollUp.h"
#include "TestCatalog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <array>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

constexpr int RecordsPerPair = 3;

// The limit: the sums grouped once, and only the totals that differ written (the database rounds
// its own way; the cost is what counts here).
const QString SetBasedUpdate = QStringLiteral(
    "UPDATE 工资表 SET 奖励总额 = s.total FROM (SELECT 所属工资月份 AS m, 员工编号 AS e, "
    "ROUND(SUM(奖励金额), 0) AS total FROM 员工奖励表 GROUP BY 所属工资月份, 员工编号) s "
    "WHERE s.m = 工资表.所属工资月份 AND s.e = 工资表.员工编号 AND 工资表.奖励总额 IS DISTINCT FROM s.total");

// The second limit: the same grouped UPDATE that also writes the pay of the records it changes,
// computed in SQL after the monthly table and the default rates (what the program's own
// calculation gives a catalog without rule sets), as a roll-up must keep pay in line with totals.
QString SetBasedUpdateWithPay()
{
    const QString gross = u"(基本工资 + 职务津贴 + s.total + 工龄工资)"_qs;
    const QString taxable = u"(基本工资 - 2000)"_qs;
    QStringList steps;
    const QList<std::array<int, 3>> table = {{500, 5, 0},       {2000, 10, 25},     {5000, 15, 125},
                                             {20000, 20, 375},  {40000, 25, 1375},  {60000, 30, 3375},
                                             {80000, 35, 6375}, {100000, 40, 10375}};
    for (const auto &[upTo, rate, quick] : table)
        steps << u"WHEN %1 <= %2 THEN ROUND(%1 * %3 / 100.0 - %4, 2)"_qs.arg(taxable).arg(upTo).arg(rate).arg(
            quick);
    const QString tax =
        u"CASE WHEN 基本工资 IS NULL THEN 代缴税款 WHEN %1 <= 0 THEN 0 %2 ELSE ROUND(%1 * 0.45 - "
        "15375, 2) END"_qs.arg(taxable, steps.join(u' '));
    return u"UPDATE 工资表 SET 奖励总额 = s.total, 应发工资 = %1, 代缴税款 = %2, 医疗保险 = 基本工资 * 0.02, "
           "养老保险 = 基本工资 * 0.08, 住房公积金 = 基本工资 * 0.08, 失业保险 = 基本工资 * 0.01, "
           "实发工资 = %1 - (%2) - 惩罚总额 - 基本工资 * 0.19 FROM (SELECT 所属工资月份 AS m, 员工编号 AS e, "
           "ROUND(SUM(奖励金额), 0) AS total FROM 员工奖励表 GROUP BY 所属工资月份, 员工编号) s "
           "WHERE s.m = 工资表.所属工资月份 AND s.e = 工资表.员工编号 AND 工资表.奖励总额 IS DISTINCT FROM s.total"_qs
               .arg(gross, tax);
}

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

enum class Totals { EveryOneChanges, NoneChanges };

// Each run against totals that are all cleared, or that a first run brought in line.
void measure(benchmark::State &state, Totals totals, const std::function<void()> &rollUp)
{
    fill(int(state.range(0)));
    if (totals == Totals::NoneChanges)
        rollUp();
    for (auto _ : state) {
        state.PauseTiming();
        totals == Totals::EveryOneChanges ? clearTotals() : vacuumTotals();
        state.ResumeTiming();
        rollUp();
    }
}

void rollUp()
{
    benchmark::DoNotOptimize(RunRollUp(RewardRollUp()));
}

void setBased()
{
    RunQuery(OpenConnection(), SetBasedUpdate, {});
}

void setBasedWithPay()
{
    static const QString statement = SetBasedUpdateWithPay();
    RunQuery(OpenConnection(), statement, {});
}

struct Run {
    const char *name;
    Totals totals;
    void (*rollUp)();
};
const Run Runs[] = {
    {"RollUpEveryTotalChanges", Totals::EveryOneChanges, rollUp},
    {"SetBasedEveryTotalChanges", Totals::EveryOneChanges, setBased},
    {"SetBasedWithPayEveryTotalChanges", Totals::EveryOneChanges, setBasedWithPay},
    {"RollUpNothingChanges", Totals::NoneChanges, rollUp},
    {"SetBasedNothingChanges", Totals::NoneChanges, setBased},
    {"SetBasedWithPayNothingChanges", Totals::NoneChanges, setBasedWithPay},
};

} // namespace

// KARVELIN_TEST_ENGINE picks the engine, as for the tests; bench/run runs this once per engine.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestCatalog rollUpCatalog;
    catalog = &rollUpCatalog;
    // Logged in, as the program always is: each history row its writes leave names the user, and
    // filling that in is part of the cost.
    SetProgramUser(u"admin"_qs);
    for (const Run &run : Runs)
        benchmark::RegisterBenchmark(
            run.name, [run](benchmark::State &state) { measure(state, run.totals, run.rollUp); })
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
