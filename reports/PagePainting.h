#pragma once

#include "OutputFile.h"

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

class QPagedPaintDevice;

// What the printed outputs share: their font, their measures in millimetres on any device, and a
// cell of a ruled table.

// The font of every printed output, Chinese included, at a size in points.
QFont ReportFont(double points, bool bold = false);

// Millimetres in the device's pixels, for a painter on a paged device.
class PageMeasure {
public:
    explicit PageMeasure(const QPagedPaintDevice &device);
    double operator()(double millimetres) const { return millimetres * m_pixelsPerMillimetre; }
    // The area the painter draws on: the page less its margins, from (0, 0).
    QRectF paintArea() const { return m_area; }

private:
    double m_pixelsPerMillimetre;
    QRectF m_area;
};

// The text in a cell, a millimetre and a half from its sides, vertically centred.
void DrawCellText(QPainter &painter, const QRectF &cell, const QString &text, Qt::Alignment horizontal,
                  double padding);

// Writes a PDF, fonts embedded, through `paint` on pages that `usePage` sets up, to `target` only
// when complete.
using PagePaint = std::function<OutputResult(QPainter &, QPagedPaintDevice &)>;
OutputResult WritePdf(const OutputTarget &target, const QString &title,
                      const std::function<void(QPagedPaintDevice &)> &usePage, const PagePaint &paint);
