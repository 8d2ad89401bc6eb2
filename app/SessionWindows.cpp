#include "SessionWindows.h"

#include "CatalogBackup.h"
#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "LoginWindow.h"
#include "LongWork.h"
#include "MainWindow.h"

#include <QDate>

namespace {

// An embedded catalog is the only copy of the payroll: the first login of each day copies it, and
// a copy that fails is reported, since nothing else would notice.
void backUpAtFirstStartOfDay()
{
    const QDate today = QDate::currentDate();
    ConnectionParams catalog;
    try {
        catalog = ProgramConnectionParams();
    } catch (const DbError &) {
        return; // the login that came before has said what is wrong with the settings
    }
    if (!DailyBackupDue(catalog, today))
        return;
    const LongWorkOutcome outcome = RunLongWork(u"正在做今天的自动备份……"_qs, [&](const auto &progress) {
        progress(0, 0);
        TakeDailyBackup(catalog, today);
    });
    if (!outcome.error.isEmpty())
        ShowMessage(u"今天的自动备份没有完成：%1"_qs.arg(outcome.error), Dialogs::Ok,
                    Dialogs::Icon::Exclamation);
}

} // namespace

LoginWindow *ShowLoginWindow()
{
    auto *login = new LoginWindow;
    QObject::connect(login, &LoginWindow::loggedIn, [] {
        MainWindow *main = ShowMainWindow();
        // Once the window stands: the login does not wait for the copy, and the user sees where
        // the program is while it is taken.
        QObject::connect(main, &MainWindow::firstPainted, main, [] { backUpAtFirstStartOfDay(); });
    });
    login->show();
    return login;
}

MainWindow *ShowMainWindow()
{
    auto *main = new MainWindow;
    QObject::connect(main, &MainWindow::reloginRequested, [] { ShowLoginWindow(); });
    main->show();
    return main;
}
