// The import's reading of a large office's year of attendance records, 1,000,000 rows, from a CSV
// file of about 50 MB and from a workbook a spreadsheet library writes (shared strings, as a
// spreadsheet saves them): the peak memory from opening the file to holding its rows, against four
// times the file's size.
#include "AttendanceFile.h"
#include "PeakMemory.h"
#include "SheetFile.h"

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

void readFile(benchmark::State &state, const QString &path)
{
    const double limit = 4.0 * double(QFileInfo(path).size());
    double peak = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        const auto read = ReadSheetFile(path, TextEncoding::Detect);
        peak = std::max(peak, memory.growth());
        rows = read.size();
    }
    if (rows != Records + 1)
        state.SkipWithError("rows missing");
    state.counters["peak_bytes"] = peak;
    state.counters["peak_per_limit"] = peak / limit;
}

void ImportCsv(benchmark::State &state)
{
    readFile(state, csvPath);
}
BENCHMARK(ImportCsv)->Iterations(1)->Unit(benchmark::kMillisecond);

void ImportWorkbook(benchmark::State &state)
{
    readFile(state, workbookPath);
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
