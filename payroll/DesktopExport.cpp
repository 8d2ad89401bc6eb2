#include "DesktopExport.h"

#include "Dialogs.h"
#include "BackgroundWork.h"
#include "Recordset.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <atomic>
#include <memory>

namespace {

DesktopOpener &opener()
{
    static DesktopOpener current;
    return current;
}

// The export's time names the file; a second export within the same second gets a number, so that
// it never replaces a workbook the spreadsheet program may still have open.
QString newExportPath(const QString &name)
{
    const QString stem =
        QDir(QDir::tempPath()).filePath(name + QDateTime::currentDateTime().toString(u"-yyyyMMdd-hhmmss"_qs));
    QString path = stem + u".xlsx"_qs;
    for (int n = 2; QFile::exists(path); ++n)
        path = stem + u'-' + QString::number(n) + u".xlsx"_qs;
    return path;
}

// The workbook is written on a thread of its own, rows streamed from the database as it goes, while
// the window waits with its events going on; after a moment a box shows the progress and can
// cancel, also while the workbook is put together. A cancelled job finishes on its own and removes
// what it made.
WorkbookResult writeInBackground(const Recordset &records, const QString &path)
{
    struct Job {
        RecordStream stream;
        std::atomic<int> written = 0;
        std::atomic<bool> cancelled = false;
        std::atomic<bool> done = false;
        WorkbookResult result{WorkbookResult::Failed, {}};
    };
    auto job = std::make_shared<Job>();
    job->stream = records.stream();
    const int count = job->stream.count();
    RunInBackground([job, path] {
        job->result = WriteWorkbook(job->stream, path, [&job = *job](int written) {
            job.written = written;
            return !job.cancelled;
        });
        job->done = true;
        WakeWaits();
    });
    // One step more than the records: the workbook is put together after the last one.
    const bool finished = WaitForWork(
        u"正在导出工资记录……"_qs, [&job = *job] { return job.done.load(); },
        [&job = *job, count] {
            const int written = job.written;
            return WorkProgress{written, count + 1, written == count ? u"正在保存工作簿……"_qs : QString()};
        });
    if (!finished) {
        job->cancelled = true;
        return {WorkbookResult::Cancelled, {}};
    }
    return job->result;
}

} // namespace

bool OpenWithDesktop(const QString &path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    return opener() ? opener()(file) : QDesktopServices::openUrl(file);
}

void SetDesktopOpener(DesktopOpener replacement)
{
    opener() = std::move(replacement);
}

ExportOutcome ExportToDesktop(const Recordset *records, const QString &name, QWidget *parent, int recordLimit)
{
    if (!records || !records->isOpen() || records->RecordCount() == 0)
        return ExportOutcome::NothingToExport;
    if (records->RecordCount() > recordLimit) {
        ShowMessage(u"一张工作表最多能容纳 %1 条记录，这次的结果有 %2 条记录，没有导出。"_qs.arg(recordLimit)
                        .arg(records->RecordCount()));
        return ExportOutcome::TooManyRecords;
    }

    const QString path = newExportPath(name);
    Q_UNUSED(parent); // the progress box stands over the active window
    const WorkbookResult result = writeInBackground(*records, path);
    if (result.status == WorkbookResult::Cancelled)
        return ExportOutcome::Cancelled;
    if (result.status == WorkbookResult::Failed) {
        ShowMessage(u"导出失败：%1"_qs.arg(result.error));
        return ExportOutcome::Failed;
    }
    const ExportOutcome outcome = OpenWithDesktop(path) ? ExportOutcome::Opened : ExportOutcome::NotOpened;
    if (outcome == ExportOutcome::NotOpened)
        ShowMessage(
            u"没有找到能打开表格文件的程序。文件已保存在：\n%1"_qs.arg(QDir::toNativeSeparators(path)));
    if (result.cutCells > 0)
        ShowMessage(u"有 %1 个单元格的文字超过了单元格能容纳的 %2 个字符，已截断为前 %2 个字符。"_qs
                        .arg(result.cutCells)
                        .arg(CellTextLimit));
    return outcome;
}
