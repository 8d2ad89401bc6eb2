#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct PayslipJob;

// The payslips (form gzt): keeps the month and the department (or all) whose slips it prints, saves as a PDF
// or a workbook, and the company name the slips carry.
class PayslipWindow : public QWidget {
    Q_OBJECT
public:
    explicit PayslipWindow(QWidget *parent = nullptr);

    QLabel *lblMonth;
    QComboBox *cboMonth;
    QLabel *lblDepartment;
    QComboBox *cboDepartment;
    QLabel *lblCompany;
    QLineEdit *txtCompany;
    QPushButton *cmdPrint;
    QPushButton *cmdPdf;
    QPushButton *cmdWorkbook;
    QPushButton *cmdClose;

private:
    // The slips chosen, with the company name as typed, which is kept for the next time.
    PayslipJob job();
};
