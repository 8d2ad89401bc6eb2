#include "WindowTest.h"

#include "LoginState.h"
#include "TestWindows.h"
#include "frmMain.h"

#include <QApplication>

void LogInAs(const QString &name)
{
    LoginState::CurrentUser = name;
    LoginState::LoggedIn = !name.isEmpty();
}

frmMain *OpenMainWindow()
{
    return Shown(new frmMain);
}

WindowTest::WindowTest()
{
    // The program ends when its last window closes; here that must not end the test.
    QApplication::setQuitOnLastWindowClosed(false);
}

frmMain *WindowTest::openMainWindow(const QString &user)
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
