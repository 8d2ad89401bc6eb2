// The salary export of VIEW1 records to a workbook, against writing the same cells with bare
// libxlsxwriter calls; and the workbook's peak memory by the number of records, which stays flat.
#include "Database.h"
#include "DesktopExport.h"
#include "PeakMemory.h"
#include "Recordset.h"
#include "SalaryRows.h"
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

constexpr int TableRows = 100000;

std::unique_ptr<Recordset> &records(int count)
{
    static std::map<int, std::unique_ptr<Recordset>> opened;
    std::unique_ptr<Recordset> &rs = opened[count];
    if (!rs)
        rs = Recordset::open(OpenConnection(), QStringLiteral("select * from VIEW1 where ID <= ?"), {count});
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

void ExportToWorkbook(benchmark::State &state)
{
    const Recordset &rs = *records(int(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        if (ExportToDesktop(&rs, QStringLiteral("gzxx_cx"), nullptr) != ExportOutcome::Opened)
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

// The workbook alone, without the progress dialog, whose window costs the long export a fixed
// amount of memory that the short one, finished before the dialog shows, does not pay.
void WorkbookAlone(benchmark::State &state)
{
    const Recordset &rs = *records(int(state.range(0)));
    const QString path = QDir::temp().filePath(QStringLiteral("written.xlsx"));
    double peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        if (WriteWorkbook(rs, path).status != WorkbookResult::Written)
            state.SkipWithError("export failed");
        peak = memory.growth();
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = peak;
}
BENCHMARK(WorkbookAlone)->Arg(10000)->Arg(TableRows)->Unit(benchmark::kMillisecond);

// The limit: the same cells, already in the form libxlsxwriter takes, written in constant memory.
void BareXlsxwriter(benchmark::State &state)
{
    const Recordset &rs = *records(int(state.range(0)));
    using Cell = std::variant<std::monostate, double, std::string>;
    std::vector<std::vector<Cell>> rows;
    std::vector<Cell> header;
    for (int c = 0; c < rs.fieldCount(); ++c)
        header.emplace_back(rs.fieldName(c).toStdString());
    rows.push_back(header);
    for (int r = 0; r < rs.RecordCount(); ++r) {
        std::vector<Cell> row;
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const SheetCell cell = SheetCellOf(rs.valueAt(r, c), rs.fieldKind(c));
            if (const double *number = std::get_if<double>(&cell))
                row.emplace_back(*number);
            else if (const QString *text = std::get_if<QString>(&cell))
                row.emplace_back(text->toStdString());
            else
                row.emplace_back();
        }
        rows.push_back(std::move(row));
    }
    const std::string path = QDir::temp().filePath(QStringLiteral("bare.xlsx")).toStdString();
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());

    double peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir.data();
        lxw_workbook *workbook = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (const double *number = std::get_if<double>(&rows[r][c]))
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *number, nullptr);
                else if (const std::string *text = std::get_if<std::string>(&rows[r][c]))
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text->c_str(), nullptr);
            }
        if (workbook_close(workbook) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
        peak = memory.growth();
    }
    state.counters["peak_bytes"] = peak;
    std::remove(path.c_str());
}
BENCHMARK(BareXlsxwriter)->Arg(TableRows)->Unit(benchmark::kMillisecond);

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
    SetDesktopOpener([](const QUrl &file) {
        handedOver << file.toLocalFile();
        return true;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    records(10000).reset();
    records(TableRows).reset();
    return 0;
}
