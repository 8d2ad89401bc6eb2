// Recalculating December of 10,000 employees under cumulative withholding, with their eleven earlier
// months stored, against one set-based read of the year's rows that the recalculation needs.
#include "Database.h"
#include "PayRecalculation.h"
#include "PayRuleSets.h"
#include "TestCatalog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int Employees = 10000;
constexpr int Months = 12;
const QString Month = QStringLiteral("2026-12");

const TestCatalog *catalog = nullptr;

// Every month of every employee, with inputs that spread the pay over the tax table's rows; the
// computed columns come from one recalculation of January, which takes the later months along.
void fill()
{
    PayRules rules = CumulativeWithholdingRules();
    rules.effectiveMonth = u"2019-01"_qs;
    PayRuleSets::replaceAll({rules});

    // A hundred rows a statement: one round trip a row would make the filling the slow part.
    constexpr int RowsPerInsert = 100;
    static_assert(Employees * Months % RowsPerInsert == 0);
    QSqlDatabase db = catalog->db();
    db.transaction();
    QSqlQuery insert(db);
    const QString row = u"(?, ?, ?, ?, ?, ?, ?, ?)"_qs;
    insert.prepare(
        u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
        "惩罚总额) values "_qs +
        QStringList(RowsPerInsert, row).join(u", "_qs));
    int bound = 0;
    // Month by month, as a payroll is made: a month's records lie together in the table.
    for (int m = 1; m <= Months; ++m) {
        for (int e = 0; e < Employees; ++e) {
            insert.addBindValue(QString::number(10000 + e));
            insert.addBindValue(QStringLiteral("员工%1").arg(e));
            insert.addBindValue(QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0')));
            insert.addBindValue(QString::number(3000 + (e * 37) % 40000));
            insert.addBindValue(QString::number(200 + e % 800));
            insert.addBindValue(QString::number(e % 30 * 10));
            insert.addBindValue(QString::number((e + m) % 7 * 50));
            insert.addBindValue(QString::number((e * m) % 5 * 20));
            if (++bound == RowsPerInsert) {
                if (!insert.exec())
                    qFatal("filling the salary table failed");
                bound = 0;
            }
        }
    }
    db.commit();
    if (catalog->engine() == Engine::PostgreSql)
        catalog->exec(u"vacuum analyze 工资表"_qs);
    const ConnectionPtr connection = OpenConnection();
    InSalaryWrite(connection, [&] { PayRecalculation(connection).month(u"2026-01"_qs); });
}

// Between runs, outside the measured part: December's basic pay moves up and back down by 100, so
// that every run recalculates and writes every December record.
void changeDecember()
{
    static bool up = false;
    up = !up;
    catalog->exec(u"update 工资表 set 基本工资 = 基本工资 + ? where 所属工资月份 = ?"_qs,
                  {up ? 100 : -100, Month});
    // PostgreSQL keeps the old version of each updated row until a vacuum; how many pile up before
    // autovacuum comes by would otherwise decide the time more than the work does.
    if (catalog->engine() == Engine::PostgreSql)
        catalog->exec(u"vacuum 工资表"_qs);
}

void RecalculateMonth(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        changeDecember();
        state.ResumeTiming();
        const ConnectionPtr connection = OpenConnection();
        qsizetype changed = 0;
        InSalaryWrite(connection, [&] { changed = PayRecalculation(connection).month(Month).changed.size(); });
        if (changed != Employees) {
            state.SkipWithError("not every December record was recalculated");
            break;
        }
    }
}
BENCHMARK(RecalculateMonth)->Unit(benchmark::kMillisecond);

// The limit: the year's rows with every column the recalculation reads, in one statement read to
// the end, each value taken. The months asked for are all the table holds, so SQLite does best by
// scanning the table rather than going through the month index; PostgreSQL plans that by itself.
QString yearRows()
{
    const QString scan = catalog->engine() == Engine::Sqlite ? u"工资表 NOT INDEXED"_qs : u"工资表"_qs;
    return u"SELECT ID, 员工编号, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, 惩罚总额, "
           "应发工资, 代缴税款, 医疗保险, 养老保险, 住房公积金, 失业保险, 实发工资 FROM %1 "
           "WHERE 所属工资月份 >= '2026-01' AND 所属工资月份 <= '2026-12'"_qs.arg(scan);
}

void SetBasedRead(benchmark::State &state)
{
    const QString statement = yearRows();
    for (auto _ : state) {
        state.PauseTiming();
        if (catalog->engine() == Engine::PostgreSql)
            catalog->exec(u"vacuum 工资表"_qs);
        state.ResumeTiming();
        const ConnectionPtr connection = OpenConnection();
        QSqlQuery rows(connection->database());
        // Forward only, unprepared and with the driver's exact numbers: the fastest way through
        // either driver.
        rows.setForwardOnly(true);
        rows.setNumericalPrecisionPolicy(connection->dialect().precision());
        if (!rows.exec(statement))
            state.SkipWithError("the read failed");
        qsizetype n = 0;
        while (rows.next()) {
            for (int c = 0; c < 15; ++c)
                benchmark::DoNotOptimize(rows.value(c));
            ++n;
        }
        if (n != Employees * Months)
            state.SkipWithError("the read missed rows");
    }
}
BENCHMARK(SetBasedRead)->Unit(benchmark::kMillisecond);

} // namespace

// KARVELIN_TEST_ENGINE picks the engine, as for the tests; bench/run runs this once per engine.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestCatalog recalcCatalog;
    catalog = &recalcCatalog;
    // Logged in, as the program always is: each history row its writes leave names the user, and
    // filling that in is part of the cost.
    SetProgramUser(u"admin"_qs);
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
