/*
 * Shows one employee's deductions and contribution bases in two panels, one above the other, and
 * lets the user's level decide whether they can be edited. The constructor builds both panels
 * first, because openRows then hands each of them its recordset, columns and row check; mayEdit is
 * asked last and its answer goes to both. On closing, both panels must settle their pending
 * changes before the window announces that it closes and has them release their rows.
 */
#include "EmployeeDeductions.h"

#include "ChildWindow.h"
#include "Dialogs.h"
#include "PayInputPanel.h"
#include "PayInputs.h"
#include "RecordsetGrid.h"
#include "UserLevels.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A failed query tells why; a failed connection has shown its own box already.
void ShowOpenFailure(const QString &message)
{
    if (!message.isEmpty())
        ShowMessage(message);
}

} // namespace

EmployeeDeductions::EmployeeDeductions(const QString &employeeId, const QString &employeeName,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ygxx_kc"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"专项附加扣除与缴费基数 - %1 %2"_qs.arg(employeeId, employeeName));

    FrameDeductions = new PayInputPanel(
        u"专项附加扣除"_qs, u"每月扣除额从起始月份扣到终止月份；终止月份留空表示仍在扣除。"_qs,
        {u"dgDeductions"_qs, u"cmdAddDeduction"_qs, u"cmdDeleteDeduction"_qs}, this);
    FrameDeductions->setObjectName(u"FrameDeductions"_qs);
    // The grid and buttons come from the panel; these members are further pointers to the same
    // widgets.
    dgDeductions = FrameDeductions->grid;
    cmdAddDeduction = FrameDeductions->add;
    cmdDeleteDeduction = FrameDeductions->remove;

    FrameBases = new PayInputPanel(
        u"缴费基数"_qs,
        u"缴费基数从生效月份起适用，直到下一个生效月份；没有缴费基数的月份按基本工资计算。"_qs,
        {u"dgBases"_qs, u"cmdAddBase"_qs, u"cmdDeleteBase"_qs}, this);
    FrameBases->setObjectName(u"FrameBases"_qs);
    dgBases = FrameBases->grid;
    cmdAddBase = FrameBases->add;
    cmdDeleteBase = FrameBases->remove;

    lblReadOnly = new QLabel(u"只有超级管理员和管理员才能修改专项附加扣除与缴费基数。"_qs, this);
    lblReadOnly->setObjectName(u"lblReadOnly"_qs);
    cmdClose = new QPushButton(u"关闭"_qs, this);
    cmdClose->setObjectName(u"cmdClose"_qs);
    cmdClose->setAutoDefault(false);

    dgDeductions->setMinimumSize(560, 180);
    dgBases->setMinimumSize(560, 140);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblReadOnly);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    // Spare height is shared 3 to 2, so the deductions get the larger part.
    layout->addWidget(FrameDeductions, 3);
    layout->addWidget(FrameBases, 2);
    layout->addLayout(bottom);

    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // The rows are opened whatever the user's level is; the level decides about editing, not about
    // seeing.
    openRows(employeeId);
    const bool editable = mayEdit();
    FrameDeductions->setEditable(editable);
    FrameBases->setEditable(editable);
    lblReadOnly->setVisible(!editable);
}

void EmployeeDeductions::openRows(const QString &employeeId)
{
    QString message;
    std::unique_ptr<Recordset> deductions = AdditionalDeductions::openForEmployee(employeeId, message);
    if (!deductions)
        ShowOpenFailure(message);
    // The recordset moves into the panel, even when it is null after a failure, so the panel is
    // set up either way. The employee column is not among the listed columns; it is passed
    // separately with the id. The row check captures nothing, so it does not depend on this
    // window's lifetime.
    FrameDeductions->setRows(
        {std::move(deductions),
         {AdditionalDeductions::ItemColumn, AdditionalDeductions::AmountColumn,
          AdditionalDeductions::FirstMonthColumn, AdditionalDeductions::LastMonthColumn},
         AdditionalDeductions::EmployeeColumn,
         employeeId,
         [](const Recordset &rows, int row) { return AdditionalDeductions::rowRefusal(rows, row); }});
    FrameDeductions->setChoices(AdditionalDeductions::ItemColumn, AdditionalDeductions::Items);

    // Cleared so that a failure of the second query that gives no text does not show the first
    // one's message again.
    message.clear();
    std::unique_ptr<Recordset> bases = ContributionBases::openForEmployee(employeeId, message);
    if (!bases)
        ShowOpenFailure(message);
    FrameBases->setRows(
        {std::move(bases),
         {ContributionBases::MonthColumn, ContributionBases::BaseColumn},
         ContributionBases::EmployeeColumn,
         employeeId,
         [](const Recordset &rows, int row) { return ContributionBases::rowRefusal(rows, row); }});
}

// Asked once, as the window opens: the rows are editable or shown only. A failed lookup shows why
// and leaves them shown only.
bool EmployeeDeductions::mayEdit()
{
    QString message;
    const std::optional<int> level = LevelOfCurrentUser(message);
    if (!level)
        ShowOpenFailure(message);
    // An empty optional equals neither level, so a failed lookup gives false without a separate
    // return.
    return level == UserLevel::SuperAdministrator || level == UserLevel::Administrator;
}

// Nothing typed is lost silently: a pending change is written, or given up only when the operator
// says so.
void EmployeeDeductions::closeEvent(QCloseEvent *event)
{
    // The bases are not asked if the deductions refuse. If the bases refuse after the deductions
    // have finished, the window stays open with the deductions' change already settled. Nothing is
    // released on this path, so both panels still have their rows.
    if (!FrameDeductions->finishBeforeClosing() || !FrameBases->finishBeforeClosing()) {
        event->ignore();
        return;
    }
    // Sent after both panels have agreed; sent earlier, it would enable the waiting list while a
    // refused close keeps this window open.
    emit closing();
    FrameDeductions->release();
    FrameBases->release();
    event->accept();
}
