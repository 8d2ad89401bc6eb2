#pragma once

#include "OutputFile.h"
#include "Payslips.h"

#include <QString>

class QPagedPaintDevice;
class QPainter;

// Payslips on paper: as many slips as fit on a page, one under the other with a dashed cut line
// between them, each with the company name, the month, the employee's number, name and department,
// the sections of amounts under their captions and the net pay in figures.

// The height of one slip.
constexpr double PayslipHeightMm = 54;

// Paints every slip of the source with a painter begun on the device (a printer or a PDF writer),
// starting a new page when one is full. Told the progress every few slips; cancelled there, it
// stops after the slip it painted.
OutputResult PaintPayslips(QPainter &painter, QPagedPaintDevice &device, PayslipSource &source,
                           const QString &company, const OutputProgress &progress = {});

// The same slips as a PDF on A4 with its fonts embedded, written to `path` only when complete.
OutputResult WritePayslipPdf(PayslipSource &source, const QString &company, const OutputTarget &target,
                             const OutputProgress &progress = {});

// Sets up a page for slips: A4 upright with margins of 10 mm.
void UsePayslipPage(QPagedPaintDevice &device);
