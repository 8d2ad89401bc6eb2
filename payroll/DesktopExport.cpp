#include "DesktopExport.h"

#include "BackgroundWork.h"
#include "DateText.h"
#include "Dialogs.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>
#include <memory>

namespace {

const QString FolderKey = QStringLiteral("Settings/OutputFolder");
const QString Suffix = QStringLiteral(".xlsx");

DesktopOpener &opener()
{
    static DesktopOpener current;
    return current;
}

// QDesktopServices starts xdg-open and only tells whether it started; xdg-open's exit status tells
// whether a program took the file, and it may come only when that program ends.
void openWithDesktop(const QUrl &file, std::function<void(bool)> done)
{
    const QString xdgOpen = QStandardPaths::findExecutable(u"xdg-open"_qs);
    if (xdgOpen.isEmpty()) {
        done(QDesktopServices::openUrl(file));
        return;
    }
    auto *process = new QProcess(QCoreApplication::instance());
    // Whatever it prints goes where ours goes: a pipe nobody reads would stop it once full.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, done](int code, QProcess::ExitStatus status) {
                         done(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, done](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         done(false);
                         process->deleteLater();
                     });
    process->start(xdgOpen, {file.toLocalFile()});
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

void SetDesktopOpener(DesktopOpener replacement)
{
    opener() = std::move(replacement);
}

void OpenWithDesktop(const QString &path, const QString &notTaken)
{
    const QString whole = QFileInfo(path).absoluteFilePath();
    const auto told = [notTaken, shown = QDir::toNativeSeparators(whole)](bool opened) {
        if (!opened)
            ShowMessage(notTaken.arg(shown));
    };
    const QUrl file = QUrl::fromLocalFile(whole);
    if (opener())
        opener()(file, told);
    else
        openWithDesktop(file, told);
}

QString SaveFolder()
{
    const QString last = QSettings(AppTitle, AppTitle).value(FolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberSaveFolder(const QString &path)
{
    QSettings(AppTitle, AppTitle).setValue(FolderKey, QFileInfo(path).absolutePath());
}

QString ProposedExportPath(const QString &name, const QDate &day)
{
    const QString stem = QDir(SaveFolder()).filePath(name + u'-' + DateText(day));
    QString path = stem + Suffix;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u'-' + QString::number(n) + Suffix;
    return path;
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

    const QString path = Dialogs::current().saveFileName(
        u"保存工作簿"_qs, ProposedExportPath(name, QDate::currentDate()), u"Excel 工作簿 (*.xlsx)"_qs);
    if (path.isEmpty())
        return ExportOutcome::NoFileChosen;
    Q_UNUSED(parent); // the progress box stands over the active window
    const WorkbookResult result = writeInBackground(*records, path);
    if (result.status == WorkbookResult::Cancelled)
        return ExportOutcome::Cancelled;
    if (result.status == WorkbookResult::Failed) {
        ShowMessage(u"导出失败：%1"_qs.arg(result.error));
        return ExportOutcome::Failed;
    }
    RememberSaveFolder(path);
    if (result.cutCells > 0)
        ShowMessage(u"有 %1 个单元格的文字超过了单元格能容纳的 %2 个字符，已截断为前 %2 个字符。"_qs
                        .arg(result.cutCells)
                        .arg(CellTextLimit));
    OpenWithDesktop(path, u"未能用表格程序打开导出的工作簿。文件已保存在：\n%1"_qs);
    return ExportOutcome::Written;
}
