/*
 * Gives the printed outputs one font and millimetre measures, and runs a painting callback into a
 * PDF file. WritePdf() opens the file, lets the callbacks set up and paint the pages, and commits
 * only a result of Written.
 */
#include "PagePainting.h"

#include <QPagedPaintDevice>
#include <QPdfWriter>

QFont ReportFont(double points, bool bold)
{
    QFont font;
    // Noto on Linux, the system's own Chinese faces elsewhere; each embeds in a PDF.
    font.setFamilies({u"Noto Sans CJK SC"_qs, u"Source Han Sans SC"_qs, u"Microsoft YaHei"_qs, u"SimSun"_qs});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

PageMeasure::PageMeasure(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    const int resolution = device.logicalDpiX();
    // An inch is 25.4 mm, so at 600 dpi a millimetre is about 23.6 pixels. The horizontal
    // resolution serves both directions.
    m_pixelsPerMillimetre = resolution / 25.4;
    m_area = QRectF(0, 0, area.width() * m_pixelsPerMillimetre, area.height() * m_pixelsPerMillimetre);
}

void DrawCellText(QPainter &painter, const QRectF &cell, const QString &text, Qt::Alignment horizontal,
                  double padding)
{
    painter.drawText(cell.adjusted(padding, 0, -padding, 0), int(horizontal | Qt::AlignVCenter), text);
}

OutputResult WritePdf(const OutputTarget &target, const QString &title,
                      const std::function<void(QPagedPaintDevice &)> &usePage, const PagePaint &paint)
{
    SafeFile file(target.path, target.existing);
    QString error;
    if (!file.open(error))
        return OutputResult::failed(error);
    OutputResult result;
    {
        // Through the file's device: QPdfWriter does not tell a failed write, the device does.
        QPdfWriter pdf(&file.device());
        pdf.setCreator(u"Karvelin"_qs);
        pdf.setTitle(title);
        pdf.setResolution(600);
        usePage(pdf);
        // Declared after the writer, the painter is destroyed first and ends the document. Both
        // are gone before commit(), which must find all the bytes written.
        QPainter painter;
        if (!painter.begin(&pdf))
            return OutputResult::failed(QStringLiteral("无法写入 PDF 文件。"));
        result = paint(painter, pdf);
    }
    // A cancelled or failed painting skips the commit and returns its own result.
    if (result.status == OutputResult::Written && !file.commit(error))
        return OutputResult::failed(error);
    return result;
}
