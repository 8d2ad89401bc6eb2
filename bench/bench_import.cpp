// The import of a large office's year of attendance records, 1,000,000 rows, from a CSV file of
// about 50 MB and from a workbook a spreadsheet library writes (shared strings, as a spreadsheet
// saves them), as the import window does it: the file read, its rows checked and shown in the
// preview, checked once more and written, in one SQLite catalog. The peak memory from opening the
// file to the end of the write, against four times the file's size.
#include "AttendanceFile.h"
#include "Database.h"
#include "ImportPreviewModel.h"
#include "PeakMemory.h"
#include "SheetFile.h"
#include "TestCatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

constexpr int Records = 1'000'000;

QString csvPath, workbookPath;

void writeCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(AttendanceCsv(Records)) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

void writeWorkbook(const QString &path)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    const auto writeRow = [&](lxw_row_t row, const QByteArrayList &cells) {
        for (lxw_col_t c = 0; c < lxw_col_t(cells.size()); ++c) {
            bool number = false;
            const double value = cells[c].toDouble(&number);
            if (number)
                worksheet_write_number(sheet, row, c, value, nullptr);
            else if (!cells[c].isEmpty())
                worksheet_write_string(sheet, row, c, cells[c].constData(), nullptr);
        }
    };
    writeRow(0, AttendanceHeadings());
    for (int r = 0; r < Records; ++r)
        writeRow(lxw_row_t(r + 1), AttendanceRecord(r));
    if (workbook_close(workbook) != LXW_NO_ERROR)
        qFatal("cannot write %s", qPrintable(path));
}

const TestCatalog *catalog = nullptr;

// The employees the file's records name.
void addEmployees()
{
    QStringList employees;
    for (int number = 10000; number < 10900; ++number)
        employees << u"('%1', '员工%1')"_qs.arg(number);
    catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values "_qs + employees.join(u", "_qs));
}

// What the window does from the file to the written rows; the preview asked for a screen of rows.
Imports::Written importFile(const QString &path)
{
    SheetRows rows = ReadSheetFile(path, TextEncoding::Detect);
    const Imports::ColumnMap map = Imports::mapByHeadings(Imports::Table::Attendance, rows.takeFirst().cells);
    const ConnectionPtr connection = OpenPrivateConnection(ProgramConnectionParams());
    ImportPreviewModel preview;
    preview.setCheck(Imports::checkRows(connection, Imports::Table::Attendance, rows, map, {}));
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column < preview.columnCount(); ++column)
            benchmark::DoNotOptimize(preview.data(preview.index(row, column), Qt::DisplayRole));
    const Imports::Check again = Imports::checkRows(connection, Imports::Table::Attendance, rows, map, {});
    if (again.validCount() != preview.check().validCount())
        qFatal("the second check differs");
    return Imports::writeRows(connection, again, false, {});
}

void importFile(benchmark::State &state, const QString &path)
{
    const double limit = 4.0 * double(QFileInfo(path).size());
    double peak = 0;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        catalog->exec(u"delete from 员工考勤表"_qs);
        state.ResumeTiming();
        const PeakMemory memory;
        written = importFile(path).rows;
        peak = std::max(peak, memory.growth());
    }
    if (written != Records)
        state.SkipWithError("rows missing");
    state.counters["peak_bytes"] = peak;
    state.counters["peak_per_limit"] = peak / limit;
}

void ImportCsv(benchmark::State &state)
{
    importFile(state, csvPath);
}
BENCHMARK(ImportCsv)->Iterations(1)->Unit(benchmark::kMillisecond);

void ImportWorkbook(benchmark::State &state)
{
    importFile(state, workbookPath);
}
BENCHMARK(ImportWorkbook)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    csvPath = folder.filePath(QStringLiteral("考勤.csv"));
    workbookPath = folder.filePath(QStringLiteral("考勤.xlsx"));
    // Written by a child process, so that the heap the readers start on is not the one the
    // spreadsheet library left.
    if (const pid_t writer = fork(); writer == 0) {
        writeCsv(csvPath);
        writeWorkbook(workbookPath);
        _exit(0);
    } else if (int status = 0; writer < 0 || waitpid(writer, &status, 0) != writer || status != 0) {
        qFatal("the files were not written");
    }
    TestCatalog importCatalog;
    catalog = &importCatalog;
    SetProgramUser(u"admin"_qs);
    addEmployees();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
