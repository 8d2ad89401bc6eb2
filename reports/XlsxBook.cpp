/*
 * Builds a one-sheet workbook through libxlsxwriter functions loaded at run time. The calls go in
 * a fixed order: open(), then the cells from the top row down, then close(). The cell writers
 * return nothing; they pass the library's result to keep(), and close() reports what was kept. The
 * file is committed only after the workbook has been closed without an error.
 */
#include "XlsxBook.h"

#include <QDir>
#include <QFile>

namespace {

const char *const MoneyFormat = "#,##0.00";
const char *const CountFormat = "0";

} // namespace

double SheetNumber(const Amount &amount)
{
    // Converted to double before the division, so that the fraction is kept.
    return double(amount.units()) / Amount::UnitsPerWhole;
}

XlsxBook::XlsxBook(const OutputTarget &target) : m_file(target.path, target.existing) {}

XlsxBook::~XlsxBook()
{
    // Still set only when close() was not reached or stopped at a kept error; otherwise
    // workbook_close() has already freed the workbook.
    if (m_workbook)
        m_xlsx->lxw_workbook_free(m_workbook);
}

bool XlsxBook::open(const QString &sheetName, QString &error)
{
    QString loadError;
    m_xlsx = LoadXlsxWriterLibrary(loadError);
    if (!m_xlsx) {
        error = QStringLiteral("无法载入写工作簿的程序库：%1").arg(loadError);
        return false;
    }
    if (!m_file.open(error))
        return false;
    // A named variable, because options.tmpdir only points into its bytes.
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    m_workbook = m_xlsx->workbook_new_opt(QFile::encodeName(m_file.temporaryPath()).constData(), &options);
    if (m_workbook)
        m_sheet = m_xlsx->workbook_add_worksheet(m_workbook, sheetName.toUtf8().constData());
    // The sheet stays null when either the workbook or the sheet could not be made, so one test
    // covers both; a workbook without a sheet is freed by the destructor.
    if (!m_sheet) {
        error = QStringLiteral("无法在 %1 建立工作簿。").arg(QDir::toNativeSeparators(QDir::tempPath()));
        return false;
    }
    // Relies on the styles being consecutive with TotalCaption last, which also sizes m_formats.
    // TotalMoney, for example, collects bold, border, number format and right alignment.
    for (int style = Plain; style <= TotalCaption; ++style) {
        lxw_format *f = m_xlsx->workbook_add_format(m_workbook);
        m_formats[style] = f;
        const bool total = style == TotalMoney || style == TotalCount || style == TotalCaption;
        if (style == Title || style == Caption || total)
            m_xlsx->format_set_bold(f);
        if (style != Plain && style != Title)
            m_xlsx->format_set_border(f, LXW_BORDER_THIN);
        if (style == Caption || style == TotalCaption)
            m_xlsx->format_set_align(f, LXW_ALIGN_CENTER);
        if (style == Money || style == TotalMoney) {
            m_xlsx->format_set_num_format(f, MoneyFormat);
            m_xlsx->format_set_align(f, LXW_ALIGN_RIGHT);
        }
        if (style == Count || style == TotalCount)
            m_xlsx->format_set_num_format(f, CountFormat);
    }
    return true;
}

lxw_format *XlsxBook::format(Style style) const
{
    return style == Plain ? nullptr : m_formats[style];
}

void XlsxBook::keep(lxw_error error)
{
    // Later writes still run after a failure, but neither their errors nor their successes replace
    // the first one.
    if (m_error == LXW_NO_ERROR)
        m_error = error;
}

void XlsxBook::text(int row, int column, const QString &text, Style style)
{
    keep(m_xlsx->worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                        format(style)));
}

void XlsxBook::number(int row, int column, double value, Style style)
{
    keep(m_xlsx->worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(style)));
}

void XlsxBook::money(int row, int column, const std::optional<Amount> &amount, Style style)
{
    if (amount)
        number(row, column, SheetNumber(*amount), style);
    else
        blank(row, column, style);
}

void XlsxBook::blank(int row, int column, Style style)
{
    // The library writes a blank cell only for the sake of its format; with Plain, which passes
    // none, nothing is written.
    keep(m_xlsx->worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), format(style)));
}

void XlsxBook::formula(int row, int column, const QString &formula, double value, Style style)
{
    keep(m_xlsx->worksheet_write_formula_num(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                             formula.toUtf8().constData(), format(style), value));
}

void XlsxBook::columnWidth(int first, int last, double width)
{
    keep(m_xlsx->worksheet_set_column(m_sheet, lxw_col_t(first), lxw_col_t(last), width, nullptr));
}

OutputResult XlsxBook::close()
{
    if (m_error != LXW_NO_ERROR)
        return OutputResult::failed(QString::fromUtf8(m_xlsx->lxw_strerror(m_error)));
    const lxw_error error = m_xlsx->workbook_close(m_workbook);
    // workbook_close() frees the workbook even when it fails, so the pointer is cleared before the
    // error is looked at; the destructor would free it a second time otherwise.
    m_workbook = nullptr;
    if (error != LXW_NO_ERROR)
        return OutputResult::failed(QStringLiteral("无法写入 %1：%2")
                                        .arg(QDir::toNativeSeparators(m_file.path()),
                                             QString::fromUtf8(m_xlsx->lxw_strerror(error))));
    QString failure;
    if (!m_file.commit(failure))
        return OutputResult::failed(failure);
    return {};
}

QString XlsxBook::columnName(int column)
{
    QString name;
    // Letters count from 1, with no zero digit, hence the c - 1 in both places. Column 27 starts
    // with c = 28: 27 % 26 gives B, then c = 1 gives A, so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}
