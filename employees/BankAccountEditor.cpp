/*
 * Loads one employee's bank name and account number into two boxes as the window is built, then
 * stores or deletes them through BankAccounts when a button is pressed. Saving sends the typed
 * number through CheckedAccountNumber first, so what is stored, and then shown again, is bare
 * digits. A DbError from loading, saving or deleting is caught here and shown in a box; the window
 * stays open and the boxes keep what they held.
 */
#include "BankAccountEditor.h"

#include "BankAccounts.h"
#include "ChildWindow.h"
#include "DbError.h"
#include "Dialogs.h"
#include "NamedControl.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void showError(const DbError &error)
{
    ShowMessage(error.description(), Dialogs::Ok, Dialogs::Icon::Exclamation, u"出错"_qs);
}

} // namespace

QString CheckedAccountNumber(const QString &typed, QString &problem)
{
    // Works on a copy: the caller's text keeps its blanks until a save has succeeded.
    QString digits = typed;
    digits.remove(u' ');
    if (digits.isEmpty()) {
        problem = u"请输入银行账号。"_qs;
        return {};
    }
    // Compared with the ASCII digits, not with QChar::isDigit, which would also accept full-width
    // and other scripts' digits. A tab is refused here too, since the step above drops the plain
    // space alone.
    for (QChar c : digits)
        if (c < u'0' || c > u'9') {
            problem = u"银行账号只能由数字组成。"_qs;
            return {};
        }
    // Counted after the blanks are gone: "1234 567" is 8 characters as typed but 7 digits, so it
    // is refused, while "1234 5678" passes with 8.
    if (digits.size() < 8 || digits.size() > 32) {
        problem = u"银行账号应为 8 到 32 位数字。"_qs;
        return {};
    }
    // `problem` is left untouched on success, so a caller has to judge by the returned text, not
    // by `problem`.
    return digits;
}

BankAccountEditor::BankAccountEditor(const QString &employeeId, const QString &employeeName, QWidget *parent)
    : QWidget(parent), m_employeeId(employeeId)
{
    setObjectName(u"yhzh"_qs);
    setWindowTitle(u"银行账户"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    UseFixedDialogFrame(this);

    lblEmployee =
        Named(new QLabel(u"员工：%1（%2）"_qs.arg(employeeName, employeeId), this), u"lblEmployee"_qs);
    lblBank = Named(new QLabel(u"开户银行："_qs, this), u"lblBank"_qs);
    txtBank = Named(new QLineEdit(this), u"txtBank"_qs);
    txtBank->setMaxLength(BankAccounts::BankLength);
    lblAccount = Named(new QLabel(u"银行账号："_qs, this), u"lblAccount"_qs);
    txtAccount = Named(new QLineEdit(this), u"txtAccount"_qs);
    txtAccount->setMaxLength(BankAccounts::AccountLength);
    txtBank->setMinimumWidth(260);
    cmdSave = Named(new QPushButton(u"保存"_qs, this), u"cmdSave"_qs);
    cmdDelete = Named(new QPushButton(u"删除账户"_qs, this), u"cmdDelete"_qs);
    cmdClose = Named(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs);

    auto *form = new QFormLayout;
    form->addRow(lblBank, txtBank);
    form->addRow(lblAccount, txtAccount);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdSave, cmdDelete, cmdClose})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblEmployee);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &BankAccountEditor::save);
    connect(cmdDelete, &QPushButton::clicked, this, &BankAccountEditor::removeAccount);
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // A failed lookup leaves both boxes empty, as for an employee without an account.
    try {
        if (const std::optional<BankAccounts::Account> account = BankAccounts::ofEmployee(m_employeeId)) {
            txtBank->setText(account->bank);
            txtAccount->setText(account->number);
        }
    } catch (const DbError &error) {
        showError(error);
    }
    // Deleting is offered when an account number was loaded; save() and removeAccount() keep the
    // button in step afterwards.
    cmdDelete->setEnabled(!txtAccount->text().isEmpty());
}

void BankAccountEditor::save()
{
    const QString bank = txtBank->text().trimmed();
    if (bank.isEmpty()) {
        ShowMessage(u"请输入开户银行。"_qs);
        txtBank->setFocus();
        return;
    }
    QString problem;
    const QString number = CheckedAccountNumber(txtAccount->text(), problem);
    if (number.isEmpty()) {
        ShowMessage(problem);
        txtAccount->setFocus();
        return;
    }
    try {
        BankAccounts::save(m_employeeId, {bank, number});
    } catch (const DbError &error) {
        showError(error);
        return;
    }
    // Shows the number as stored: "6222 0212 3456" typed becomes "622202123456".
    txtAccount->setText(number);
    cmdDelete->setEnabled(true);
    ShowMessage(u"银行账户已保存。"_qs);
}

void BankAccountEditor::removeAccount()
{
    if (ShowMessage(u"删除该员工的银行账户吗?"_qs, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    try {
        BankAccounts::remove(m_employeeId);
    } catch (const DbError &error) {
        showError(error);
        return;
    }
    // Reached after a successful removal; the window stays open, so another account can be typed
    // and saved.
    txtBank->clear();
    txtAccount->clear();
    cmdDelete->setEnabled(false);
}
