/*
 * Paints payslips one under the other at a fixed height, on any paged device. PaintPayslips()
 * pulls the slips from the source one at a time, turns the pages and hands each slip to
 * SlipPainter with its place on the page. SlipPainter measures the page once, when it is built, so
 * the page layout must be set before that. WritePayslipPdf() runs the same loop inside WritePdf(),
 * where a cancelled run is not committed.
 */
#include "PayslipPages.h"

#include "PagePainting.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>

namespace {

// How often the painting asks whether to go on: a few times a second on a slow machine.
constexpr int ProgressStep = 50;

// Millimetres within a slip.
constexpr double TitleHeight = 9;
constexpr double InfoHeight = 6;
// A section takes two of these rows, captions over amounts. Two sections make a slip of 2 + 9 + 6
// + 24 + 8 = 49 mm, within the 54 of PayslipHeightMm; a third would need 61 and run into the next
// slip.
constexpr double RowHeight = 6;
constexpr double LabelWidth = 16;
constexpr double NetHeight = 8;
constexpr double Padding = 1.5;

class SlipPainter {
public:
    SlipPainter(QPainter &painter, const QPagedPaintDevice &device, const QString &company)
        : m_painter(painter), m_mm(device),
          m_title(company.isEmpty() ? u"工资条"_qs : company + u"  工资条"_qs),
          m_titleFont(ReportFont(11, true)), m_font(ReportFont(9)), m_netFont(ReportFont(10.5, true))
    {
        int columns = 0;
        // The widest section sets the column count for all, so that their columns line up; a
        // narrower one ends in empty cells.
        for (const PayslipSection &section : PayslipSections())
            columns = std::max(columns, int(section.columns.size()));
        m_columns = columns;
        m_width = m_mm.paintArea().width();
        m_columnWidth = (m_width - m_mm(LabelWidth)) / m_columns;
        m_cutPen = QPen(Qt::black, m_mm(0.2), Qt::DashLine);
        m_rulePen = QPen(Qt::black, m_mm(0.2));
    }

    // A4 less its margins is 277 mm high, which holds 5 slips of 54 mm. At least 1 keeps the
    // remainder by this count in PaintPayslips() from dividing by zero on a very low page.
    int slipsPerPage() const { return std::max(1, int(m_mm.paintArea().height() / m_mm(PayslipHeightMm))); }

    void paint(const Payslip &slip, int place)
    {
        QPainter &p = m_painter;
        const double top = place * m_mm(PayslipHeightMm);
        if (place > 0) {
            p.setPen(m_cutPen);
            p.drawLine(QPointF(0, top), QPointF(m_width, top));
        }
        double y = top + m_mm(2);

        // Back to the solid pen after the dashed cut line; the table's rules are drawn with it
        // too.
        p.setPen(m_rulePen);
        p.setFont(m_titleFont);
        p.drawText(QRectF(0, y, m_width, m_mm(TitleHeight)), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        p.setFont(m_font);
        p.drawText(QRectF(0, y, m_width, m_mm(TitleHeight)), Qt::AlignRight | Qt::AlignVCenter,
                   u"所属工资月份："_qs + slip.month);
        y += m_mm(TitleHeight);
        p.drawText(QRectF(0, y, m_width, m_mm(InfoHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                   u"员工编号："_qs + slip.employeeNumber + u"　　员工姓名："_qs + slip.employeeName +
                       u"　　所属部门："_qs + slip.department);
        y += m_mm(InfoHeight);

        const double row = m_mm(RowHeight);
        const double label = m_mm(LabelWidth);
        const double padding = m_mm(Padding);
        // Runs on across the sections, as slip.amounts does: after a section of 8 columns the next
        // one starts at amount 8.
        int amount = 0;
        // A section adds 5 + m_columns lines, so two sections of up to 11 columns fit without a
        // heap allocation.
        QVarLengthArray<QLineF, 32> rules;
        for (const PayslipSection &section : PayslipSections()) {
            DrawCellText(p, QRectF(0, y, label, 2 * row), section.caption, Qt::AlignHCenter, padding);
            for (int c = 0; c < section.columns.size(); ++c, ++amount) {
                const double x = label + c * m_columnWidth;
                DrawCellText(p, QRectF(x, y, m_columnWidth, row), section.columns[c], Qt::AlignHCenter,
                             padding);
                // value() gives an empty amount past the end of the list, where an index would be
                // out of range.
                DrawCellText(p, QRectF(x, y + row, m_columnWidth, row), MoneyText(slip.amounts.value(amount)),
                             Qt::AlignRight, padding);
            }
            // The middle line starts right of the label, whose cell spans both rows.
            for (int r = 0; r <= 2; ++r)
                rules.append(QLineF(r == 1 ? label : 0, y + r * row, m_width, y + r * row));
            for (int c = 0; c <= m_columns; ++c)
                rules.append(QLineF(label + c * m_columnWidth, y, label + c * m_columnWidth, y + 2 * row));
            rules.append(QLineF(0, y, 0, y + 2 * row));
            y += 2 * row;
        }
        p.drawLines(rules.constData(), int(rules.size()));

        p.setFont(m_netFont);
        p.drawText(QRectF(0, y, m_width, m_mm(NetHeight)), Qt::AlignRight | Qt::AlignVCenter,
                   u"实发工资："_qs + MoneyText(slip.netPay()));
    }

private:
    QPainter &m_painter;
    PageMeasure m_mm;
    QString m_title;
    QFont m_titleFont;
    QFont m_font;
    QFont m_netFont;
    QPen m_cutPen;
    QPen m_rulePen;
    int m_columns = 1;
    double m_width = 0;
    double m_columnWidth = 0;
};

} // namespace

void UsePayslipPage(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

OutputResult PaintPayslips(QPainter &painter, QPagedPaintDevice &device, PayslipSource &source,
                           const QString &company, const OutputProgress &progress)
{
    SlipPainter slips(painter, device, company);
    const int perPage = slips.slipsPerPage();
    const int total = source.count();
    Payslip slip;
    int done = 0;
    while (source.next(slip)) {
        // The page turns before a slip that needs it, not after a full one, so no blank page ends
        // the output. With 5 to a page, the sixth slip finds done at 5 and goes to place 0 of a
        // new page.
        if (done > 0 && done % perPage == 0)
            device.newPage();
        slips.paint(slip, done % perPage);
        ++done;
        if (progress && done % ProgressStep == 0 && !progress(done, total))
            return OutputResult::cancelled();
    }
    // The closing report can still cancel, although every slip is painted. With 100 slips it
    // repeats the one made at 100 in the loop.
    if (progress && !progress(done, total))
        return OutputResult::cancelled();
    return {};
}

OutputResult WritePayslipPdf(PayslipSource &source, const QString &company, const OutputTarget &target,
                             const OutputProgress &progress)
{
    // A file of no slips would only look like one that lost them.
    if (source.count() == 0)
        return OutputResult::failed(QStringLiteral("没有工资记录。"));
    return WritePdf(target, u"工资条"_qs, UsePayslipPage, [&](QPainter &painter, QPagedPaintDevice &device) {
        return PaintPayslips(painter, device, source, company, progress);
    });
}
