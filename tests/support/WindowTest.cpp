#include "WindowTest.h"

#include "Database.h"
#include "DbError.h"
#include "LoginState.h"
#include "MainWindow.h"
#include "SessionWindows.h"
#include "TestWindows.h"

#include <QApplication>

void LogInAs(const QString &name)
{
    LoginState::CurrentUser = name;
    LoginState::LoggedIn = !name.isEmpty();
    // The row the login would match, the only one of that name, found on a connection of its own: one
    // left in the program's pool would outlive a fault a test puts on the catalog afterwards.
    LoginState::CurrentUserKey = QVariant();
    SetProgramUser(name);
    if (name.isEmpty())
        return;
    const QString connectionName = u"karvelin-test-login-key"_qs;
    try {
        QSqlDatabase db = OpenDatabase(ConnectionParamsFor(BuildConnectString()), connectionName);
        QSqlQuery query(db);
        query.prepare(u"select ID from tblUser where UserName = ?"_qs);
        query.addBindValue(name);
        QVariantList keys;
        if (query.exec())
            while (query.next())
                keys << query.value(0);
        if (keys.size() == 1)
            LoginState::CurrentUserKey = keys.first();
    } catch (const DbError &) {
        // No catalog to be found: nobody's row is his.
    }
    QSqlDatabase::removeDatabase(connectionName);
}

MainWindow *OpenMainWindow()
{
    return Shown(ShowMainWindow());
}

WindowTest::WindowTest()
{
    // The program ends when its last window closes; here that must not end the test.
    QApplication::setQuitOnLastWindowClosed(false);
}

MainWindow *WindowTest::openMainWindow(const QString &user)
{
    LogInAs(user);
    m_main = OpenMainWindow();
    return m_main;
}

QWidget *WindowTest::openChild(const QString &menuEntry)
{
    QWidget *window = m_main->openWindow(menuEntry);
    QCoreApplication::processEvents(); // the work area activates the new child
    return window;
}

void WindowTest::closeWindows()
{
    DeleteAllWindows();
    LogInAs({});
}
