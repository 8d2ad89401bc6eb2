// Opening a connection per operation (through the pool) against one connection kept open.
#include "Database.h"
#include "TestCatalog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

// One timed iteration runs 1000 cycles, so a reported 50 ms means 50 µs per operation.
constexpr int Cycles = 1000;
const QString Query = QStringLiteral("select 部门名称 from 部门表 where 部门编号 = ?");

TestCatalog *catalog = nullptr;

void querySingleRow(const QSqlDatabase &db)
{
    // Prepared anew on every call in both benchmarks, so they differ only in how the connection is
    // obtained.
    QSqlQuery q(db);
    q.prepare(Query);
    q.addBindValue(QStringLiteral("01"));
    // main inserts row "01" before the runs; finding no row aborts just as a failed query does.
    if (!q.exec() || !q.next())
        qFatal("query failed");
    benchmark::DoNotOptimize(q.value(0));
}

void ConnectPerOperation(benchmark::State &state)
{
    for (auto _ : state)
        for (int i = 0; i < Cycles; ++i) {
            // Declared inside the loop, so letting go of the connection at the end of each cycle
            // is timed too.
            ConnectionPtr connection;
            if (!ConnectDatabase(connection))
                qFatal("no connection");
            querySingleRow(connection->database());
        }
}
BENCHMARK(ConnectPerOperation)->Unit(benchmark::kMillisecond);

void KeptConnection(benchmark::State &state)
{
    // Opened before the timed loop, so its cost stays out of the result.
    ConnectionPtr connection = OpenConnection();
    for (auto _ : state)
        for (int i = 0; i < Cycles; ++i)
            querySingleRow(connection->database());
}
BENCHMARK(KeptConnection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("KARVELIN_TEST_ENGINE", "sqlite");
    TestCatalog embedded;
    catalog = &embedded;
    catalog->exec(
        QStringLiteral("insert into 部门表 (部门编号, 部门名称, 部门主管) values ('01', '财务部', '王芳')"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
