// Opening a recordset over a large salary table and binding it to a grid, against reading the same
// rows with a bare query; and the cost of one move with a bound box per column, by table size.
#include "BoundLineEdit.h"
#include "Database.h"
#include "Recordset.h"
#include "RecordsetModel.h"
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

void fillSalaryTable(const TestCatalog &catalog)
{
    QSqlDatabase db = catalog.db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
                             "惩罚总额, 应发工资, 代缴税款, 医疗保险, 养老保险, 住房公积金, 失业保险, 应扣工资, 实发工资) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < TableRows; ++i) {
        q.addBindValue(QString::number(10000 + i % 900));
        q.addBindValue(QStringLiteral("员工%1").arg(i % 900));
        q.addBindValue(QStringLiteral("2026-%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        for (int c = 0; c < 13; ++c)
            q.addBindValue(QString::number(3000 + (i * 7 + c * 13) % 5000) + QStringLiteral(".25"));
        q.exec();
    }
    db.commit();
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
    fillSalaryTable(catalog);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
