/*
 * Writes payslips to one worksheet, taking them from the source one at a time. A slip's rows
 * follow from the number already done, and its values must keep the order of
 * PayslipWorkbookCaptions(): four naming columns, then the amounts.
 */
#include "PayslipWorkbook.h"

#include "SalaryView.h"
#include "XlsxBook.h"

namespace {

constexpr int SlipsPerProgressStep = 200;
constexpr int RowsPerSlip = 3;

} // namespace

QStringList PayslipWorkbookCaptions()
{
    return QStringList{SalaryView::MonthColumn, SalaryView::EmployeeNumberColumn,
                       SalaryView::EmployeeNameColumn, SalaryView::DepartmentColumn} +
           PayslipAmountColumns();
}

OutputResult WritePayslipWorkbook(PayslipSource &source, const OutputTarget &target,
                                  const OutputProgress &progress)
{
    const QStringList captions = PayslipWorkbookCaptions();
    const int total = source.count();
    if (total == 0)
        return OutputResult::failed(QStringLiteral("没有工资记录。"));
    // Multiplied in 64 bits, so that a huge count cannot overflow int and pass the check. A sheet
    // has 1,048,576 rows, enough for 349,525 slips.
    if (qint64(total) * RowsPerSlip > LXW_ROW_MAX)
        return OutputResult::failed(QStringLiteral("一张工作表放不下 %1 张工资条。").arg(total));
    XlsxBook book(target);
    QString error;
    if (!book.open(u"工资条"_qs, error))
        return OutputResult::failed(error);
    book.columnWidth(0, 3, 12);
    book.columnWidth(4, int(captions.size()) - 1, 12);

    Payslip slip;
    int done = 0;
    while (source.next(slip)) {
        // The first slip takes rows 0 and 1, the second 3 and 4; row + 2 is left unwritten as the
        // strip to cut.
        const int row = done * RowsPerSlip;
        for (int c = 0; c < captions.size(); ++c)
            book.text(row, c, captions[c], XlsxBook::Caption);
        const QStringList names = {slip.month, slip.employeeNumber, slip.employeeName, slip.department};
        for (int c = 0; c < names.size(); ++c)
            book.text(row + 1, c, names[c]);
        // Amounts start right after the names, in column 4.
        for (int a = 0; a < slip.amounts.size(); ++a)
            book.money(row + 1, int(names.size()) + a, slip.amounts[a]);
        ++done;
        if (progress && done % SlipsPerProgressStep == 0 && !progress(done, total))
            return OutputResult::cancelled();
    }
    if (progress && !progress(done, total))
        return OutputResult::cancelled();
    return book.close();
}
