// The cost of one move with a bound box per column, by table size. (Opening a recordset over a large
// table and showing it is measured against QSqlQueryModel + QTableView in bench_paint.)
#include "BoundLineEdit.h"
#include "Database.h"
#include "Recordset.h"
#include "SalaryRows.h"
#include "TestCatalog.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int TableRows = 100000;

void MoveWithBoundBoxes(benchmark::State &state)
{
    std::unique_ptr<Recordset> rs = Recordset::open(
        OpenConnection(), QStringLiteral("select * from 工资表 where ID <= ?"), {qlonglong(state.range(0))});
    std::vector<std::unique_ptr<BoundLineEdit>> boxes;
    for (int c = 0; c < rs->fieldCount(); ++c) {
        boxes.push_back(std::make_unique<BoundLineEdit>());
        boxes.back()->setDataField(rs->fieldName(c));
        boxes.back()->setDataSource(rs.get());
    }
    for (auto _ : state) {
        rs->MoveNext();
        if (rs->isEOF())
            rs->MoveFirst();
    }
}
BENCHMARK(MoveWithBoundBoxes)->Arg(1000)->Arg(TableRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("KARVELIN_TEST_ENGINE", "sqlite");
    QApplication app(argc, argv);
    TestCatalog catalog;
    InsertSalaryRows(catalog, TableRows);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
