/*
 * Asks where an output is saved, shows print previews and progress, and opens what was written. A
 * window calls ChooseOutputPath, writes the file, then passes the result and the same path to
 * HandOverOutput. The preview function held by preview() is shared by the whole program.
 */
#include "OutputSaving.h"

#include "DesktopExport.h"
#include "Dialogs.h"

#include <QDir>
#include <QProgressDialog>

namespace {

PrintPreview &preview()
{
    static PrintPreview current;
    return current;
}

} // namespace

OutputTarget ChooseOutputPath(const QString &fileName, const QString &filter)
{
    const QString path =
        Dialogs::current().saveFileName(u"保存"_qs, QDir(SaveFolder()).filePath(fileName), filter);
    if (!path.isEmpty())
        RememberSaveFolder(path);
    return {path, ExistingFile::Replace};
}

void SetPrintPreview(PrintPreview replacement)
{
    preview() = std::move(replacement);
}

void ShowPrintPreview(const PrintPages &pages, QWidget *parent)
{
    if (preview())
        preview()(pages, parent);
    else
        ShowPrintPreviewDialog(pages, parent);
}

OutputProgressDialog::OutputProgressDialog(const QString &label, QWidget *parent)
    : m_dialog(std::make_unique<QProgressDialog>(label, u"取消"_qs, 0, 0, parent))
{
    m_dialog->setWindowTitle(AppTitle);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    // Reaching the maximum would otherwise reset and hide the dialog while the work may still be
    // going on.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
}

OutputProgressDialog::~OutputProgressDialog() = default;

OutputProgress OutputProgressDialog::progress()
{
    // Holds the dialog as a bare pointer, so it must not be called after the OutputProgressDialog
    // is gone. A false result tells the work to stop.
    return [dialog = m_dialog.get()](int done, int total) {
        // A total of 0 is raised to 1, because a range of 0 to 0 would show a busy bar instead.
        dialog->setMaximum(std::max(total, 1));
        dialog->setValue(std::min(done, std::max(total, 1)));
        return !dialog->wasCanceled();
    };
}

bool HandOverOutput(const OutputResult &result, const QString &path)
{
    if (result.status == OutputResult::Cancelled)
        return false;
    if (result.status == OutputResult::Failed) {
        ShowMessage(u"保存失败：%1"_qs.arg(result.error), Dialogs::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    OpenWithDesktop(path, u"没有找到能打开该文件的程序。文件已保存在：\n%1"_qs);
    return true;
}
