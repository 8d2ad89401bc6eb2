#pragma once

#include "OutputFile.h"
#include "Payslips.h"

#include <QString>

// Payslips as a workbook that offices cut into strips: for each slip a header row of captions, the
// slip's row of values and a blank row. Written to `path` only when complete.
OutputResult WritePayslipWorkbook(PayslipSource &source, const OutputTarget &target,
                                  const OutputProgress &progress = {});

// The captions of a slip's row in the workbook: the four that name it, then the amount columns.
QStringList PayslipWorkbookCaptions();
