// The salary export of 1,048,575 VIEW1 records (a full sheet) to a workbook, against the limit: a
// streamed loop that reads the same statement forward only and writes each row with bare
// libxlsxwriter calls as it comes. Peak memory counts from the first row read to the saved file.
#include "Database.h"
#include "DesktopExport.h"
#include "PeakMemory.h"
#include "Recordset.h"
#include "SalaryRows.h"
#include "ScriptedDialogs.h"
#include "TestCatalog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <variant>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int TableRows = 1048575;

std::unique_ptr<Recordset> &records(int count)
{
    static std::map<int, std::unique_ptr<Recordset>> opened;
    std::unique_ptr<Recordset> &rs = opened[count];
    if (!rs)
        rs = Recordset::open(OpenConnection(), QStringLiteral("select * from VIEW1 where ID <= ?"), {count},
                             Recordset::Reading::InBackground);
    return rs;
}

void fillCatalog(const TestCatalog &catalog)
{
    QSqlDatabase db = catalog.db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into 员工基本信息表 (员工ID, 姓名, 所属部门ID) values (?, ?, ?)"));
    for (int e = 0; e < 900; ++e) {
        q.addBindValue(QString::number(10000 + e));
        q.addBindValue(QStringLiteral("员工%1").arg(e));
        q.addBindValue(QStringLiteral("部门%1").arg(e % 12));
        q.exec();
    }
    db.commit();
    InsertSalaryRows(catalog, TableRows);
}

// Every workbook the export hands over, removed again outside the timing.
QStringList handedOver;
ScriptedDialogs *dialogs = nullptr;

void ExportToWorkbook(benchmark::State &state)
{
    const Recordset &rs = *records(int(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        // The save dialog answers at once with a file in the benchmark's folder.
        state.PauseTiming();
        dialogs->savePaths << QDir::temp().filePath(QStringLiteral("工资查找.xlsx"));
        state.ResumeTiming();
        const PeakMemory memory;
        if (ExportToDesktop(&rs, QStringLiteral("工资查找"), nullptr) != ExportOutcome::Written)
            state.SkipWithError("export failed");
        peak = memory.growth();
        state.PauseTiming();
        for (const QString &file : std::as_const(handedOver))
            QFile::remove(file);
        handedOver.clear();
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = peak;
}
BENCHMARK(ExportToWorkbook)->Arg(TableRows)->Unit(benchmark::kMillisecond);

// The limit: the same statement read forward only, each row converted as the export converts it
// and written as it comes, in constant memory.
void StreamedLoop(benchmark::State &state)
{
    const Recordset &rs = *records(int(state.range(0)));
    const QString statement = QStringLiteral("SELECT * FROM [VIEW1] WHERE ID <= ? ORDER BY [ID]");
    std::vector<std::optional<ColumnKind>> kinds;
    for (int c = 0; c < rs.fieldCount(); ++c)
        kinds.push_back(rs.fieldKind(c));
    const std::string path = QDir::temp().filePath(QStringLiteral("bare.xlsx")).toStdString();
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    ConnectionPtr connection = OpenConnection();
    double peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir.data();
        lxw_workbook *workbook = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        for (int c = 0; c < rs.fieldCount(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), rs.fieldName(c).toUtf8().constData(), nullptr);
        QSqlQuery q = RunQuery(connection, statement, {int(state.range(0))});
        for (lxw_row_t r = 1; q.next(); ++r)
            for (int c = 0; c < int(kinds.size()); ++c) {
                const SheetCell cell = SheetCellOf(q.value(c), kinds[size_t(c)]);
                if (const double *number = std::get_if<double>(&cell))
                    worksheet_write_number(sheet, r, lxw_col_t(c), *number, nullptr);
                else if (const QString *text = std::get_if<QString>(&cell))
                    worksheet_write_string(sheet, r, lxw_col_t(c), text->toUtf8().constData(), nullptr);
            }
        if (workbook_close(workbook) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
        peak = memory.growth();
    }
    state.counters["peak_bytes"] = peak;
    std::remove(path.c_str());
}
BENCHMARK(StreamedLoop)->Arg(TableRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("KARVELIN_TEST_ENGINE", "sqlite");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    TestCatalog catalog;
    fillCatalog(catalog);
    // Workbooks go to a folder of the benchmark's own, beside nothing else.
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    ScriptedDialogs scripted;
    dialogs = &scripted;
    SetDesktopOpener([](const QUrl &file, const std::function<void(bool)> &done) {
        handedOver << file.toLocalFile();
        done(true);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    records(TableRows).reset();
    return 0;
}
