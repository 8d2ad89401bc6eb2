/*
 * Builds the payslip form and turns what is chosen in it into a PayslipJob for printing or saving.
 * The constructor creates the controls, fills both lists and connects the buttons. A click on an
 * output button calls job() anew, so the output follows the choices as they stand at that click.
 * The company name comes from the settings when the window opens and goes back there from job().
 */
#include "PayslipWindow.h"

#include "ChildWindow.h"
#include "NamedControl.h"
#include "PaydayChoices.h"
#include "PayslipOutputs.h"
#include "Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PayslipWindow::PayslipWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"gzt"_qs);
    setWindowTitle(u"工资条"_qs);
    // Closing destroys the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    lblMonth = Named(new QLabel(u"工资月份："_qs, this), u"lblMonth"_qs);
    cboMonth = Named(new QComboBox(this), u"cboMonth"_qs);
    lblDepartment = Named(new QLabel(u"部门："_qs, this), u"lblDepartment"_qs);
    cboDepartment = Named(new QComboBox(this), u"cboDepartment"_qs);
    lblCompany = Named(new QLabel(u"单位名称："_qs, this), u"lblCompany"_qs);
    txtCompany = Named(new QLineEdit(CompanyName(), this), u"txtCompany"_qs);
    txtCompany->setMaxLength(100);
    cmdPrint = Named(new QPushButton(u"打印"_qs, this), u"cmdPrint"_qs);
    cmdPdf = Named(new QPushButton(u"导出PDF"_qs, this), u"cmdPdf"_qs);
    cmdWorkbook = Named(new QPushButton(u"导出工作簿"_qs, this), u"cmdWorkbook"_qs);
    cmdClose = Named(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs);
    lblMonth->setBuddy(cboMonth);
    lblDepartment->setBuddy(cboDepartment);
    lblCompany->setBuddy(txtCompany);
    cboMonth->setMinimumWidth(140);
    cboDepartment->setMinimumWidth(140);
    txtCompany->setMinimumWidth(260);

    auto *choices = new QGridLayout;
    choices->addWidget(lblMonth, 0, 0);
    choices->addWidget(cboMonth, 0, 1);
    choices->addWidget(lblDepartment, 1, 0);
    choices->addWidget(cboDepartment, 1, 1);
    choices->addWidget(lblCompany, 2, 0);
    choices->addWidget(txtCompany, 2, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdPrint, cmdPdf, cmdWorkbook, cmdClose})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);

    FillMonths(cboMonth);
    FillDepartments(cboDepartment);

    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintPayslips(job(), this); });
    connect(cmdPdf, &QPushButton::clicked, this, [this] { SavePayslipPdf(job(), this); });
    connect(cmdWorkbook, &QPushButton::clicked, this, [this] { SavePayslipWorkbook(job(), this); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
}

PayslipJob PayslipWindow::job()
{
    // Blanks around the name alone do not count as a change. The job then takes CompanyName(), not
    // the text of the box.
    if (txtCompany->text().trimmed() != CompanyName())
        SetCompanyName(txtCompany->text());
    // With no month to choose the index is -1 and the list stays empty, which makes
    // NoRecordsMessage leave out month and department.
    const QStringList months =
        cboMonth->currentIndex() < 0 ? QStringList() : QStringList{cboMonth->currentText()};
    const std::optional<QString> department = ChosenDepartment(cboDepartment);
    // The month and department are captured by value, so a preview that paints again reads the
    // same choice even if the boxes have changed. The values follow the field order of PayslipJob.
    return {[months, department] { return PayslipsOfMonths(months, department); }, CompanyName(), months,
            department, NoRecordsMessage(months, department)};
}
