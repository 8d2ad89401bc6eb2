/*
 * Adds department payroll totals up into one table and puts it out as an xlsx sheet or as painted
 * pages. Both forms take their columns from SummaryCaptions(): department, head count, then the
 * amounts, so amount a of a row lands in column 2 + a. The sheet is filled from top to bottom
 * through XlsxBook, whose close() reports a failed write. The pages are drawn by SummaryPainter,
 * which fixes the column rectangles once and then moves a y position down the page.
 */
#include "SummaryReport.h"

#include "PagePainting.h"
#include "XlsxBook.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

SummaryTable SummaryTable::of(const QString &company, const QStringList &months,
                              const std::optional<QString> &departmentLabel,
                              const QList<MonthlySummary::Totals> &rows)
{
    SummaryTable table{company, months, departmentLabel, rows, {}};
    // Sized before any row is added, so that the total has an entry for each amount column even
    // when there are no rows.
    table.total.sums.resize(MonthlySummary::AmountColumns().size());
    for (const MonthlySummary::Totals &row : rows)
        MonthlySummary::addTo(table.total, row);
    return table;
}

QString SummaryTable::title() const
{
    QStringList parts;
    // An empty company is left out, or the title would begin with a space.
    if (!company.isEmpty())
        parts << company;
    parts << u"月度工资汇总"_qs << MonthsLabel(months) << DepartmentLabel(departmentLabel);
    return parts.join(u' ');
}

QStringList SummaryCaptions()
{
    return QStringList{u"部门"_qs, u"人数"_qs} + MonthlySummary::AmountColumns();
}

QString SummaryDepartmentName(const MonthlySummary::Totals &row)
{
    return row.department.value_or(u"无所属部门"_qs);
}

OutputResult WriteSummaryWorkbook(const SummaryTable &table, const OutputTarget &target)
{
    XlsxBook book(target);
    QString error;
    if (!book.open(u"月度工资汇总"_qs, error))
        return OutputResult::failed(error);
    const QStringList captions = SummaryCaptions();
    book.columnWidth(0, 0, 16);
    book.columnWidth(1, 1, 8);
    book.columnWidth(2, int(captions.size()) - 1, 14);

    constexpr int TitleRow = 0, CaptionRow = 1, FirstRow = 2;
    book.text(TitleRow, 0, table.title(), XlsxBook::Title);
    for (int c = 0; c < captions.size(); ++c)
        book.text(CaptionRow, c, captions[c], XlsxBook::Caption);
    // Rows have to go in ascending order: in constant memory the library flushes a row once a
    // later one is begun and cannot return to it.
    int row = FirstRow;
    for (const MonthlySummary::Totals &department : table.rows) {
        book.text(row, 0, SummaryDepartmentName(department));
        book.number(row, 1, department.headCount, XlsxBook::Count);
        for (int a = 0; a < department.sums.size(); ++a)
            book.money(row, 2 + a, department.sums[a]);
        ++row;
    }
    // Excel works the totals out again from the rows above; the value beside each formula is for
    // readers that do not calculate.
    const auto sum = [&](int column) {
        const QString name = XlsxBook::columnName(column);
        // After the loop, `row` is the zero-based index of the total row, which equals the
        // one-based number of the last department row. With three departments it is 5, and column
        // 1 gives SUM(B3:B5).
        return u"SUM(%1%2:%1%3)"_qs.arg(name).arg(FirstRow + 1).arg(std::max(row, FirstRow + 1));
    };
    book.text(row, 0, TotalRowCaption, XlsxBook::TotalCaption);
    book.formula(row, 1, sum(1), table.total.headCount, XlsxBook::TotalCount);
    // A total without a value carries 0 beside its formula, which is also what SUM gives over
    // blank cells.
    for (int a = 0; a < table.total.sums.size(); ++a)
        book.formula(row, 2 + a, sum(2 + a), table.total.sums[a] ? SheetNumber(*table.total.sums[a]) : 0,
                     XlsxBook::TotalMoney);
    return book.close();
}

namespace {

constexpr double SummaryTitleHeight = 10;
constexpr double SummaryRowHeight = 6;
constexpr double DepartmentWidth = 26;
constexpr double CountWidth = 11;
constexpr double SummaryPadding = 1;

class SummaryPainter {
public:
    SummaryPainter(QPainter &painter, QPagedPaintDevice &device, const SummaryTable &table)
        : m_painter(painter), m_device(device), m_table(table), m_mm(device)
    {
        const QStringList captions = SummaryCaptions();
        // The amount columns share equally what the two fixed columns leave of the width; with 14
        // captions each gets a twelfth of it.
        const double amounts = m_mm.paintArea().width() - m_mm(DepartmentWidth) - m_mm(CountWidth);
        double x = 0;
        for (int c = 0; c < captions.size(); ++c) {
            const double width = c == 0   ? m_mm(DepartmentWidth)
                                 : c == 1 ? m_mm(CountWidth)
                                          : amounts / (captions.size() - 2);
            m_columns << QRectF(x, 0, width, m_mm(SummaryRowHeight));
            x += width;
        }
    }

    void paint()
    {
        const double bottom = m_mm.paintArea().height();
        double y = header();
        for (const MonthlySummary::Totals &row : m_table.rows) {
            // Tested before drawing, so no row is cut by the page edge; one that ends exactly at
            // the bottom still fits.
            if (y + m_mm(SummaryRowHeight) > bottom) {
                m_device.newPage();
                y = header();
            }
            y = line(y, SummaryDepartmentName(row), row, false);
        }
        // The total row needs its own test: it may be the one row that goes over to a new page,
        // below a repeated header.
        if (y + m_mm(SummaryRowHeight) > bottom) {
            m_device.newPage();
            y = header();
        }
        line(y, TotalRowCaption, m_table.total, true);
    }

private:
    // Draws the title and captions and returns the y of the first row below them. The pen set here
    // also draws the borders of the rows that follow.
    double header()
    {
        QPainter &p = m_painter;
        p.setPen(QPen(Qt::black, m_mm(0.2)));
        p.setFont(ReportFont(12, true));
        p.drawText(QRectF(0, 0, m_mm.paintArea().width(), m_mm(SummaryTitleHeight)),
                   Qt::AlignLeft | Qt::AlignVCenter, m_table.title());
        p.setFont(ReportFont(7.5, true));
        const double y = m_mm(SummaryTitleHeight);
        const QStringList captions = SummaryCaptions();
        for (int c = 0; c < captions.size(); ++c)
            cell(m_columns[c].translated(0, y), captions[c], Qt::AlignHCenter);
        return y + m_mm(SummaryRowHeight);
    }

    double line(double y, const QString &name, const MonthlySummary::Totals &totals, bool bold)
    {
        // Set for each row, because header() leaves the bold font in the painter.
        m_painter.setFont(ReportFont(7.5, bold));
        cell(m_columns[0].translated(0, y), name, Qt::AlignLeft);
        cell(m_columns[1].translated(0, y), QString::number(totals.headCount), Qt::AlignRight);
        for (int a = 0; a < totals.sums.size(); ++a)
            cell(m_columns[2 + a].translated(0, y), MoneyText(totals.sums[a]), Qt::AlignRight);
        return y + m_mm(SummaryRowHeight);
    }

    void cell(const QRectF &rect, const QString &text, Qt::Alignment alignment)
    {
        m_painter.drawRect(rect);
        DrawCellText(m_painter, rect, text, alignment, m_mm(SummaryPadding));
    }

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    const SummaryTable &m_table;
    PageMeasure m_mm;
    QList<QRectF> m_columns;
};

} // namespace

// Has to be applied before PaintSummary(), since the column widths are worked out from the paint
// area when the SummaryPainter is built.
void UseSummaryPage(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

void PaintSummary(QPainter &painter, QPagedPaintDevice &device, const SummaryTable &table)
{
    SummaryPainter(painter, device, table).paint();
}

OutputResult WriteSummaryPdf(const SummaryTable &table, const OutputTarget &target)
{
    return WritePdf(target, table.title(), UseSummaryPage, [&](QPainter &painter, QPagedPaintDevice &device) {
        PaintSummary(painter, device, table);
        return OutputResult();
    });
}
