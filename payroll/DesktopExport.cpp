#include "DesktopExport.h"

#include "Dialogs.h"
#include "Recordset.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProgressDialog>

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

WorkbookResult writeWithProgress(const Recordset &records, const QString &path, QWidget *parent)
{
    // One step more than the records: the workbook is put together after the last one.
    QProgressDialog progress(u"正在导出工资记录……"_qs, u"取消"_qs, 0, records.RecordCount() + 1, parent);
    progress.setWindowTitle(AppTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    return WriteWorkbook(records, path, [&progress, &records](int written) {
        if (written == records.RecordCount())
            progress.setLabelText(u"正在保存工作簿……"_qs);
        progress.setValue(written);
        return !progress.wasCanceled();
    });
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
    const WorkbookResult result = writeWithProgress(*records, path, parent);
    if (result.status == WorkbookResult::Cancelled)
        return ExportOutcome::Cancelled;
    if (result.status == WorkbookResult::Failed) {
        ShowMessage(u"导出失败：%1"_qs.arg(result.error));
        return ExportOutcome::Failed;
    }
    if (!OpenWithDesktop(path)) {
        ShowMessage(
            u"没有找到能打开表格文件的程序。文件已保存在：\n%1"_qs.arg(QDir::toNativeSeparators(path)));
        return ExportOutcome::NotOpened;
    }
    return ExportOutcome::Opened;
}
