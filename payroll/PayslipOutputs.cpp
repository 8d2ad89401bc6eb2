/*
 * Prints payslips through a preview or saves them as a PDF or a workbook, all from one PayslipJob.
 * Both printing and saving call slipsOf first, so a job without slips, or a failed read, ends with
 * a message before a file is chosen or a preview opens. That first read serves only as a check:
 * the slips written or painted come from a later read. The two save functions share save and
 * differ in suffix, filter and writer.
 */
#include "PayslipOutputs.h"

#include "DbError.h"
#include "Dialogs.h"
#include "OutputSaving.h"
#include "PayslipPages.h"
#include "PayslipWorkbook.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

const QString Kind = QStringLiteral("工资条");
const QString Working = QStringLiteral("正在生成工资条……");

// The job's slips, or nullptr after telling why there are none.
std::unique_ptr<PayslipSource> slipsOf(const PayslipJob &job)
{
    try {
        std::unique_ptr<PayslipSource> slips = job.slips();
        // A null source and an empty one count alike: both lead to job.nothing.
        if (slips && slips->count() > 0)
            return slips;
        ShowMessage(job.nothing);
    } catch (const DbError &error) {
        ShowMessage(error.description(), Dialogs::Ok, Dialogs::Icon::Exclamation, u"出错"_qs);
    }
    return nullptr;
}

void save(
    const PayslipJob &job, QWidget *parent, const QString &suffix, const QString &filter,
    const std::function<OutputResult(PayslipSource &, const OutputTarget &, const OutputProgress &)> &write)
{
    if (!slipsOf(job))
        return;
    const OutputTarget target =
        ChooseOutputPath(OutputFileName(Kind, job.months, job.department, suffix), filter);
    if (target.path.isEmpty())
        return;
    // Read afresh: the records may have changed while the user chose the place.
    std::unique_ptr<PayslipSource> slips = slipsOf(job);
    if (!slips)
        return;
    OutputProgressDialog progress(Working, parent);
    HandOverOutput(write(*slips, target, progress.progress()), target.path);
}

} // namespace

void PrintPayslips(const PayslipJob &job, QWidget *parent)
{
    if (!slipsOf(job))
        return;
    const PrintPages pages{OutputFileName(Kind, job.months, job.department, u"pdf"_qs), UsePayslipPage,
                           [&](QPagedPaintDevice &device) {
                               // Captures job and parent by reference, so it may run only while
                               // PrintPayslips has not returned. Each run reads the slips again.
                               std::unique_ptr<PayslipSource> slips = slipsOf(job);
                               if (!slips)
                                   return;
                               OutputProgressDialog progress(Working, parent);
                               // Declared last, so the painter is destroyed first and ends its
                               // work on the device before the progress dialog and the slips go.
                               QPainter painter(&device);
                               PaintPayslips(painter, device, *slips, job.company, progress.progress());
                           }};
    ShowPrintPreview(pages, parent);
}

void SavePayslipPdf(const PayslipJob &job, QWidget *parent)
{
    save(job, parent, u"pdf"_qs, u"PDF 文件 (*.pdf)"_qs,
         [&](PayslipSource &slips, const OutputTarget &target, const OutputProgress &progress) {
             return WritePayslipPdf(slips, job.company, target, progress);
         });
}

void SavePayslipWorkbook(const PayslipJob &job, QWidget *parent)
{
    save(job, parent, u"xlsx"_qs, u"Excel 工作簿 (*.xlsx)"_qs, WritePayslipWorkbook);
}
