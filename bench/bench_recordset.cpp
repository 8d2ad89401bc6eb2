// Opening a recordset over a large salary table and binding it to a grid, against reading the same
// rows with a bare query; and the cost of one move with a bound box per column, by table size.
#include "BoundLineEdit.h"
#include "Database.h"
#include "Recordset.h"
#include "RecordsetModel.h"
#include "SalaryRows.h"
#include "TestCatalog.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

namespace {

constexpr int TableRows = 100000;
const QString AllSalaries = QStringLiteral("select * from 工资表 ");

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void RecordsetOpenAndBind(benchmark::State &state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        std::unique_ptr<Recordset> rs = Recordset::open(OpenConnection(), AllSalaries, {});
        RecordsetModel model;
        model.setRecordset(rs.get());
        benchmark::DoNotOptimize(model.rowCount());
        bytes = heapInUse() - before;
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(RecordsetOpenAndBind)->Unit(benchmark::kMillisecond);

void BareQueryIntoVectors(benchmark::State &state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        ConnectionPtr connection = OpenConnection();
        QSqlQuery q(connection->database());
        q.setForwardOnly(true);
        q.exec(AllSalaries);
        const int columns = q.record().count();
        std::vector<std::vector<QVariant>> rows;
        while (q.next()) {
            std::vector<QVariant> row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.push_back(q.value(c));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
        bytes = heapInUse() - before;
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BareQueryIntoVectors)->Unit(benchmark::kMillisecond);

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
