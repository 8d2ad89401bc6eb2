#pragma once

#include "Payslips.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Payslips from a window: printed through a print preview, or saved as a PDF or a workbook where
// the user chooses, each with progress and cancel.
struct PayslipJob {
    // The slips, afresh each time they are painted (the preview paints again when its page setup
    // changes). Throws DbError.
    std::function<std::unique_ptr<PayslipSource>()> slips;
    QString company;
    QStringList months;
    std::optional<QString> department;
    QString nothing; // told when there are no slips
};

void PrintPayslips(const PayslipJob &job, QWidget *parent);
void SavePayslipPdf(const PayslipJob &job, QWidget *parent);
void SavePayslipWorkbook(const PayslipJob &job, QWidget *parent);
