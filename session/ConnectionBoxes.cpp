/*
 * Answers the connection's questions and failures with input and message boxes, once
 * InstallConnectionBoxes() has registered the object that does so.
 */
#include "ConnectionBoxes.h"

#include "ConnectionInteraction.h"
#include "Dialogs.h"
#include "Settings.h"

#include <QDir>

namespace {

class ConnectionBoxes final : public ConnectionInteraction {
public:
    // Asks for user, password and server in turn. The answers are passed on as they come, without
    // a check for empty ones, so the caller has to deal with those.
    ServerLogin askServerLogin() override
    {
        Dialogs &dialogs = Dialogs::current();
        ServerLogin login;
        login.user = dialogs.input(QStringLiteral("请输入您的sqlserver登陆的用户名!"), AppTitle,
                                   QStringLiteral("sa"), false);
        login.password =
            dialogs.input(QStringLiteral("请输入您的sqlserver登陆的密码!"), AppTitle, QString(), true);
        login.server = dialogs.input(QStringLiteral("请输入您的sqlserver所在的机器名!"), AppTitle,
                                     QStringLiteral("(local)"), false);
        return login;
    }

    void passwordNotKept(const QString &keyPath) override
    {
        WarnOnce(
            u"secret key"_qs,
            u"无法保存数据库登录的密码：密钥文件 %1 无法创建或读取。登录信息没有保存，下次连接时会再次询问。"_qs
                .arg(QDir::toNativeSeparators(keyPath)));
    }

    void connectionFailed() override { ShowMessage(QStringLiteral("连接数据库失败！请重新连接！")); }
};

} // namespace

void InstallConnectionBoxes()
{
    // Static, so that the pointer given to install() stays valid after this function returns.
    static ConnectionBoxes boxes;
    ConnectionInteraction::install(&boxes);
    SetSettingsWarning(
        [](const QString &text) { ShowMessage(text, Dialogs::Ok, Dialogs::Icon::Exclamation); });
}
