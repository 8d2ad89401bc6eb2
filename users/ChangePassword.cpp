#include "ChangePassword.h"

#include "ChildWindow.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Dialogs.h"
#include "LoginState.h"
#include "PasswordHash.h"
#include "Recordset.h"
#include "Users.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString WarningTitle = QStringLiteral("警告");

QLineEdit *PasswordBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    // Every character shows as "*", whatever mask the style would draw.
    box->setStyleSheet(u"lineedit-password-character: 42"_qs);
    return box;
}

QLabel *Label(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

ChangePassword::ChangePassword(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"xgmm"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"修 改 密 码"_qs);

    Label1 = Label(u"Label1"_qs, u"修 改 密 码"_qs, this);
    // The heading's Kai face; where it is missing, another Chinese Kai or the system's Chinese face.
    QFont heading(u"楷体_GB2312"_qs);
    heading.setFamilies({u"楷体_GB2312"_qs, u"KaiTi"_qs, u"AR PL UKai CN"_qs});
    heading.setPointSizeF(15.75);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = Label(u"Label2"_qs, u"请输入旧密码："_qs, this);
    Text1 = PasswordBox(u"Text1"_qs, this);
    Label3 = Label(u"Label3"_qs, u"请输入新密码："_qs, this);
    Text2 = PasswordBox(u"Text2"_qs, this);
    Label4 = Label(u"Label4"_qs, u"请确认新密码："_qs, this);
    Text3 = PasswordBox(u"Text3"_qs, this);
    Command1 = new QPushButton(u"确认"_qs, this);
    Command1->setObjectName(u"Command1"_qs);
    Command2 = new QPushButton(u"取消"_qs, this);
    Command2->setObjectName(u"Command2"_qs);

    auto *boxes = new QGridLayout;
    const std::pair<QLabel *, QLineEdit *> rows[] = {{Label2, Text1}, {Label3, Text2}, {Label4, Text3}};
    for (int row = 0; row < 3; ++row) {
        boxes->addWidget(rows[row].first, row, 0);
        boxes->addWidget(rows[row].second, row, 1);
    }
    boxes->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(u'M') * 14);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(boxes);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);

    connect(Command1, &QPushButton::clicked, this, &ChangePassword::confirm);
    connect(Command2, &QPushButton::clicked, this, &ChangePassword::cancel);
    UseDialogKeys(this, Command1, Command2);
}

// The new password and its confirmation are compared without their outer blanks; the one stored
// keeps them. The old password is checked only after that, and an empty new one refused only then.
void ChangePassword::confirm()
{
    if (TrimmedBlanks(Text3->text()) != TrimmedBlanks(Text2->text())) {
        ShowMessage(u"密码输入不正确！"_qs, Dialogs::Ok, Dialogs::Icon::Exclamation, WarningTitle);
        typeNewPasswordAgain();
        return;
    }
    QString message;
    std::unique_ptr<Recordset> rows = Users::findForPasswordChange(LoginState::CurrentUser, message);
    if (!rows) {
        ShowMessage(message);
        return;
    }
    const int password = rows->fieldIndex(Users::PasswordColumn);
    int match = 0;
    while (match < rows->RecordCount() && !VerifyPassword(Text1->text(), rows->valueAt(match, password)))
        ++match;
    if (match == rows->RecordCount()) {
        ShowMessage(u"原密码错误!"_qs);
        return;
    }
    // Exactly empty only: a password of blanks is a password.
    if (Text2->text().isEmpty()) {
        ShowMessage(u"密码不能为空！ 请输入密码！"_qs, Dialogs::Ok, Dialogs::Icon::Exclamation, WarningTitle);
        typeNewPasswordAgain();
        return;
    }
    if (!storeNewPassword(*rows, match))
        return;
    rows->Close();
    ShowMessage(u"密码修改成功！"_qs, Dialogs::Ok, Dialogs::Icon::Exclamation, u"修改密码"_qs);
    FrameOf(this)->hide();
}

bool ChangePassword::storeNewPassword(Recordset &rows, int row)
{
    try {
        const QString hash = HashPassword(Text2->text());
        rows.moveToRow(row);
        rows.setValue(u"Password"_qs, hash);
        rows.Update();
        return true;
    } catch (const DbError &error) {
        ShowMessage(error.description());
    } catch (const std::exception &error) {
        ShowMessage(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void ChangePassword::typeNewPasswordAgain()
{
    Text2->setFocus(Qt::OtherFocusReason);
    Text2->clear();
    Text3->clear();
}

void ChangePassword::cancel()
{
    FrameOf(this)->close();
}
