/*
 * Decides before the login whether a local database has to be made, and makes it if the user wants
 * one. missingCatalog() looks at the settings; when it finds nothing to make, the login follows at
 * once. Otherwise the user chooses between an empty database, a demo one and a server, and comes
 * back to that choice after a cancelled password or a failed creation.
 */
#include "FirstStart.h"

#include "CatalogSetup.h"
#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "LongWork.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const QString NewCatalogFile = QStringLiteral("db_rlgl.sqlite");

// `path` is where the file is created, `setting` is what gets written to the settings once it
// exists.
struct MissingCatalog {
    QString setting; // what SqlServer names, relative to the settings' folder or whole
    QString path;
};

// The embedded catalog to make, or nothing when the settings name a catalog that is there, or a
// server (whose catalog only a login can look for).
std::optional<MissingCatalog> missingCatalog()
{
    const SettingsSnapshot settings;
    // Only when both settings are empty is the default file proposed; with either one set, the
    // configured catalog is looked at instead.
    if (settings.value(u"SqlEngine"_qs).isEmpty() && settings.value(u"SqlServer"_qs).isEmpty())
        return MissingCatalog{NewCatalogFile, AppFolder() + NewCatalogFile};
    const QString embedded = EmbeddedCatalogPath();
    if (embedded.isEmpty() || QFileInfo::exists(embedded))
        return std::nullopt;
    return MissingCatalog{settings.whole(u"SqlServer"_qs), embedded};
}

// admin's password, typed twice; nothing when the user cancels.
std::optional<QString> askAdministratorPassword()
{
    Dialogs &dialogs = Dialogs::current();
    for (;;) {
        const QString password = dialogs.input(u"请为超级管理员 admin 设定密码："_qs, AppTitle, {}, true);
        // An empty answer counts as cancelling, so this never returns an empty password.
        if (password.isEmpty())
            return std::nullopt;
        const QString again = dialogs.input(u"请再输入一次 admin 的密码："_qs, AppTitle, {}, true);
        if (again.isEmpty())
            return std::nullopt;
        if (again == password)
            return password;
        ShowMessage(u"两次输入的密码不一致，请重新输入。"_qs, Dialogs::Ok, Dialogs::Icon::Exclamation);
    }
}

} // namespace

FirstStartOutcome OfferCatalogAtFirstStart()
{
    const std::optional<MissingCatalog> missing = missingCatalog();
    if (!missing)
        return FirstStartOutcome::LogIn;
    const QString where = QDir::toNativeSeparators(missing->path);
    // The order has to match the button texts below, because the answer is compared with these
    // values as an index.
    enum Choice { Empty, Demo, Server };
    for (;;) {
        const int choice = Dialogs::current().choose(
            u"还没有可以登录的数据库。\n可以在这台电脑上建立数据库（保存为 %1），或者登录数据库服务器。"_qs.arg(where),
            {u"建立空数据库"_qs, u"建立演示数据库"_qs, u"登录数据库服务器"_qs}, AppTitle);
        if (choice < 0)
            return FirstStartOutcome::Quit;
        if (choice == Server)
            return FirstStartOutcome::LogIn; // the login asks for the server as it always has
        const std::optional<QString> password = askAdministratorPassword();
        if (!password)
            continue;
        const LongWorkOutcome outcome = RunLongWork(u"正在建立数据库……"_qs, [&](const auto &progress) {
            progress(0, 0);
            CreateEmbeddedCatalog(missing->path, *password, choice == Demo);
            // Written after the catalog is created, so that a failed creation leaves the settings
            // as they were. The exception comes back as outcome.error.
            if (!WriteEmbeddedCatalogSettings(missing->setting))
                throw DbError(u"数据库已经建立，但是设置文件 %1 无法写入。"_qs.arg(
                    QDir::toNativeSeparators(SettingsFilePath())));
        });
        if (!outcome.error.isEmpty()) {
            ShowMessage(u"没有建立数据库：%1"_qs.arg(outcome.error), Dialogs::Ok, Dialogs::Icon::Critical);
            continue;
        }
        ShowMessage(u"数据库已经建立。请以超级管理员 admin 和刚才设定的密码登录。"_qs, Dialogs::Ok,
                    Dialogs::Icon::Information);
        return FirstStartOutcome::LogIn;
    }
}
