#include "DesktopExport.h"

#include "DateText.h"
#include "Dialogs.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString ExportGroup = QStringLiteral("Export");
const QString LastFolderKey = QStringLiteral("LastFolder");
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

QString startFolder()
{
    QSettings store(AppTitle, AppTitle);
    const QString last = store.value(ExportGroup + u'/' + LastFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberFolder(const QString &path)
{
    QSettings store(AppTitle, AppTitle);
    store.setValue(ExportGroup + u'/' + LastFolderKey, QFileInfo(path).absolutePath());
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

void SetDesktopOpener(DesktopOpener replacement)
{
    opener() = std::move(replacement);
}

QString ProposedExportPath(const QString &name, const QDate &day)
{
    const QString stem = QDir(startFolder()).filePath(name + u'-' + DateText(day));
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
    const WorkbookResult result = writeWithProgress(*records, path, parent);
    if (result.status == WorkbookResult::Cancelled)
        return ExportOutcome::Cancelled;
    if (result.status == WorkbookResult::Failed) {
        ShowMessage(u"导出失败：%1"_qs.arg(result.error));
        return ExportOutcome::Failed;
    }
    rememberFolder(path);

    const auto told = [shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())](bool opened) {
        if (!opened)
            ShowMessage(u"未能用表格程序打开导出的工作簿。文件已保存在：\n%1"_qs.arg(shown));
    };
    const QUrl file = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (opener())
        opener()(file, told);
    else
        openWithDesktop(file, told);
    return ExportOutcome::Written;
}
